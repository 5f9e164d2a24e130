# Installing the game and packing it as a Debian package.
#
#   cmake --install build                  # for the user: prefix ~/.local unless set otherwise
#   cmake --install build --prefix /usr/local
#   cd build && cpack -G DEB               # vorelin_<version>_<arch>.deb, installing under /usr
#
# The program, its sound library and its data go together into one program folder,
# <prefix>/lib/vorelin, because the game reads its data and loads its sound library from its
# own folder. <prefix>/bin/vorelin is a launcher that runs the game in the player's state
# folder. Beside them: the menu entry, the icon in the hicolor theme, the AppStream metainfo,
# the manual page and the documents. Nothing else of the build (tests, benchmarks, tools) is
# installed.

# The prefix CMake chose by itself (its help text tells, also in a build folder configured before
# this rule existed) becomes ~/.local; a prefix given on the command line stays.
get_property(prefix_help CACHE CMAKE_INSTALL_PREFIX PROPERTY HELPSTRING)
if((CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT OR
    prefix_help STREQUAL "Install path prefix, prepended onto install directories.")
   AND DEFINED ENV{HOME})
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH
      "Install prefix (default ~/.local, the user's own)" FORCE)
endif()
include(GNUInstallDirs)

set(VORELIN_PROGRAM_DIR "lib/vorelin" CACHE STRING
    "Folder under the prefix that holds the program, its sound library and its data")
set(VORELIN_PACKAGE_MAINTAINER "Vorelin developers <vorelin@example.org>" CACHE STRING
    "Maintainer named in the Debian package")

set(VORELIN_PACKAGING_SOURCE ${CMAKE_CURRENT_LIST_DIR})
set(VORELIN_PACKAGING_BINARY ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${VORELIN_PACKAGING_BINARY})

# The program folder.
install(TARGETS vorelin RUNTIME DESTINATION ${VORELIN_PROGRAM_DIR})
install(TARGETS bass LIBRARY DESTINATION ${VORELIN_PROGRAM_DIR})
# The icon is compiled into the program and CREDITS is for people: neither is read at run time.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data DESTINATION ${VORELIN_PROGRAM_DIR}
        PATTERN icon EXCLUDE
        PATTERN CREDITS EXCLUDE)

# The game writes its snapshots into the folder "snapshot" beside the program. An installed
# program folder may belong to root, so there "snapshot" is a link to the current folder of
# the process that follows it: the game's own, which the launcher sets to the player's state
# folder. Every player so gets the snapshots beside the best score, in a folder of their own.
file(CREATE_LINK /proc/self/cwd ${VORELIN_PACKAGING_BINARY}/snapshot SYMBOLIC)
install(FILES ${VORELIN_PACKAGING_BINARY}/snapshot DESTINATION ${VORELIN_PROGRAM_DIR})

# The launcher finds the program folder from its own place, so the installed tree can move.
file(RELATIVE_PATH VORELIN_LAUNCHER_TO_PROGRAM /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${VORELIN_PROGRAM_DIR})
configure_file(${VORELIN_PACKAGING_SOURCE}/vorelin.in ${VORELIN_PACKAGING_BINARY}/vorelin @ONLY)
install(PROGRAMS ${VORELIN_PACKAGING_BINARY}/vorelin DESTINATION ${CMAKE_INSTALL_BINDIR})

# The menu entry starts the launcher by its full installed path (a user's ~/.local/bin need
# not be on the desktop's PATH); the path is only known when installing.
install(CODE "
  set(VORELIN_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vorelin\")
  configure_file(\"${VORELIN_PACKAGING_SOURCE}/vorelin.desktop.in\"
                 \"${VORELIN_PACKAGING_BINARY}/desktop/vorelin.desktop\" @ONLY)
  file(INSTALL \"${VORELIN_PACKAGING_BINARY}/desktop/vorelin.desktop\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
")
install(FILES ${VORELIN_PACKAGING_SOURCE}/org.vorelin.vorelin.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon at the theme's sizes, made from the icon file the program embeds.
set(VORELIN_ICON_SIZES 16 22 24 32 48 64 128 256)
add_executable(vorelin_icon_sizes ${VORELIN_PACKAGING_SOURCE}/IconSizes.cpp)
target_link_libraries(vorelin_icon_sizes PRIVATE platform_win32 PkgConfig::SDL2 stb)
set(icons)
foreach(size ${VORELIN_ICON_SIZES})
  list(APPEND icons ${VORELIN_PACKAGING_BINARY}/hicolor/${size}x${size}/apps/vorelin.png)
endforeach()
add_custom_command(OUTPUT ${icons}
  COMMAND vorelin_icon_sizes ${PROJECT_SOURCE_DIR}/data/icon/vorelin.ico
          ${VORELIN_PACKAGING_BINARY}/hicolor ${VORELIN_ICON_SIZES}
  DEPENDS vorelin_icon_sizes ${PROJECT_SOURCE_DIR}/data/icon/vorelin.ico
  COMMENT "Icon pictures for the hicolor theme")
# The manual page, compressed without a time stamp (so the package is reproducible).
add_custom_command(OUTPUT ${VORELIN_PACKAGING_BINARY}/vorelin.6.gz
  COMMAND gzip -9n -c ${VORELIN_PACKAGING_SOURCE}/vorelin.6 > ${VORELIN_PACKAGING_BINARY}/vorelin.6.gz
  DEPENDS ${VORELIN_PACKAGING_SOURCE}/vorelin.6)
configure_file(${VORELIN_PACKAGING_SOURCE}/changelog.in ${VORELIN_PACKAGING_BINARY}/changelog @ONLY)
add_custom_command(OUTPUT ${VORELIN_PACKAGING_BINARY}/changelog.gz
  COMMAND gzip -9n -c ${VORELIN_PACKAGING_BINARY}/changelog > ${VORELIN_PACKAGING_BINARY}/changelog.gz
  DEPENDS ${VORELIN_PACKAGING_BINARY}/changelog)
add_custom_target(vorelin_packaging ALL DEPENDS ${icons}
  ${VORELIN_PACKAGING_BINARY}/vorelin.6.gz ${VORELIN_PACKAGING_BINARY}/changelog.gz)
install(DIRECTORY ${VORELIN_PACKAGING_BINARY}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${VORELIN_PACKAGING_BINARY}/vorelin.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${VORELIN_PACKAGING_SOURCE}/copyright ${VORELIN_PACKAGING_BINARY}/changelog.gz
              ${PROJECT_SOURCE_DIR}/data/CREDITS
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorelin)

# cmake --build build --target uninstall: removes what the last install put in place.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${VORELIN_PACKAGING_SOURCE}/Uninstall.cmake
  COMMENT "Uninstalling Vorelin")

if(VORELIN_TESTS)
  # Installing, starting the launcher and playing from the installed tree; then the same from
  # the Debian package unpacked into a folder. Both drive the shared X display, so they run
  # alone.
  add_test(NAME install_user_prefix
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/InstallTest.sh ${CMAKE_BINARY_DIR})
  add_test(NAME install_debian_package
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/PackageTest.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install_user_prefix install_debian_package PROPERTIES
                       RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
endif()

# The Debian package: everything above, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorelin)
set(CPACK_PACKAGE_VENDOR "Vorelin developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "game for learning the Japanese kana by ear")
set(CPACK_PACKAGE_DESCRIPTION "Waves of flowers, each carrying a kana (hiragana or
katakana), are thrown up from the bottom of the screen. The game speaks one
kana, and the player clicks the flower that carries it before the flowers fall
away. Ten levels take in more and more rows of the syllable chart.")
set(CPACK_PACKAGE_CONTACT "${VORELIN_PACKAGE_MAINTAINER}")
# The install runs with DESTDIR and the real prefix /usr, so that what the install computes from
# the prefix (the menu entry's command) names /usr, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A game for learning: "games" would ask for the program in /usr/games, and the launcher's
# place is <prefix>/bin.
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORELIN_PACKAGE_MAINTAINER}")
# The libraries the program and the sound library link are found by dpkg-shlibdeps; OpenGL
# itself is opened at run time through libepoxy, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
