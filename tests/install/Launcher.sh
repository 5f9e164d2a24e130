# Helpers of the install tests (sourced): run an installed launcher under the X display, find
# its window, take a snapshot, play a short game through the probe build, close the window.
# Each failing check prints what it saw and ends the test with status 1.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Skips the test (status 77) where the display or xdotool is missing.
need_display() {
  [ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: skipped"; exit 77; }
  command -v xdotool >/dev/null || { echo "xdotool is missing: skipped"; exit 77; }
}

now() { date +%s.%N; }
before() { awk -v a="$(now)" -v b="$1" 'BEGIN { exit !(a < b) }'; }
after_seconds() { awk -v a="$(now)" -v s="$1" 'BEGIN { printf "%.3f", a + s }'; }

# start_launcher LAUNCHER FOLDER LOG [NAME=VALUE...]: starts the launcher in FOLDER with the
# given environment on top of this one; sets game_pid (the launcher ends in exec, so this is the
# game's own process).
start_launcher() {
  local launcher=$1 folder=$2 log=$3
  shift 3
  (cd "$folder" && exec env "$@" "$launcher" >"$log" 2>&1) &
  game_pid=$!
}

running() { kill -0 "$game_pid" 2>/dev/null; }

# Sets window to the game's window, found by its process and its title "Vorelin".
find_window() {
  local until
  until=$(after_seconds 30)
  window=
  while before "$until" && running; do
    window=$(xdotool search --all --pid "$game_pid" --name '^Vorelin$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  fail "no window titled Vorelin (program running: $(running && echo yes || echo no))"
}

key() { xdotool windowfocus --sync "$window" key "$1" 2>/dev/null || true; }

# bmp_size FILE: "WIDTH HEIGHT" of a BMP file, empty when it is not one.
bmp_size() {
  [ "$(head -c 2 "$1")" = BM ] || return 0
  od -An -t d4 -j 18 -N 8 "$1" | awk '{ print $1, ($2 < 0 ? -$2 : $2) }'
}

# snapshot FILE: presses F12 until FILE appears (the first frames may pass before the window
# takes keys), then checks it is a whole 640 x 480 BMP picture.
snapshot() {
  local file=$1 until
  until=$(after_seconds 30)
  while before "$until" && running && [ ! -s "$file" ]; do
    key F12
    for _ in $(seq 20); do [ -s "$file" ] && break; sleep 0.05; done
  done
  [ -s "$file" ] || fail "F12 wrote no $file"
  until=$(after_seconds 5)
  while before "$until" && [ "$(bmp_size "$file")" != "640 480" ]; do sleep 0.1; done
  [ "$(bmp_size "$file")" = "640 480" ] || fail "$file is not a 640 x 480 BMP: $(bmp_size "$file")"
}

# Closes the window as a player does and waits for the program to end with status 0.
close_game() {
  local until last=0 status=0
  until=$(after_seconds 20)
  while before "$until" && running; do
    key alt+F4
    for _ in $(seq 30); do running || break; sleep 0.1; done
  done
  running && fail "the window did not close"
  wait "$game_pid" || status=$?
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# The probe build's state file read into one line: scene, updates, playing (0/1), score, lives
# and where to click for a flower of the target's kana (-1 -1 when there is none to take now).
# A flower is aimed at where it will be a few frames on, and only when no other flower could
# take the click first.
read_probe() {
  awk -v lead=3 '
    $1 == "scene" { scene = $2; updates = $4 }
    $1 == "progress" { lives = $5; score = $7 }
    $1 == "play" { phase = $5; paused = $7 }
    $1 == "board" { active = $3; target = $9 }
    $1 == "flower" {
      n++; x[n] = $3; y[n] = $4; vx[n] = $5; vy[n] = $6
      hw[n] = ($9 - $7) / 2; hh[n] = ($10 - $8) / 2; state[n] = $11; clicked[n] = $12; kana[n] = $13
    }
    $1 == "end" { ended = 1 }
    function predict(i,   k, v) {
      px = x[i]; py = y[i]; v = vy[i]
      for (k = 0; k < lead; k++) { v += 0.009; px += vx[i]; py += v }
    }
    END {
      if (!ended) { print "0 0 0 0 0 -1 -1"; exit }
      playing = scene == 3 && updates > 0 && active && phase == 4 && !paused
      ax = -1; ay = -1
      for (i = 1; playing && i <= n && ax < 0; i++) {
        if (state[i] != 0 || clicked[i] || kana[i] != target) continue
        predict(i); cx = px; cy = py
        if (cx < 30 || cx > 610 || cy < 30 || cy > 450 || (vy[i] > 1.5 && cy > 400)) continue
        blocked = 0
        for (j = 1; j <= n; j++) {
          if (j == i || state[j] != 0) continue
          predict(j)
          if (cx >= px - hw[j] - 25 && cx < px + hw[j] + 25 && cy >= py - hh[j] - 25 && cy < py + hh[j] + 25) blocked = 1
        }
        if (!blocked) { ax = int(cx); ay = int(cy) }
      }
      print scene, updates, playing, score, lives, ax, ay
    }' "$1" 2>/dev/null || echo "0 0 0 0 0 -1 -1"
}

# score_once PROBE_FILE: leaves the logo and the title, then clicks flowers of the spoken kana
# until the score is above 0; sets score to it.
score_once() {
  local probe=$1 until last_press=0 scene updates playing lives ax ay judged t
  until=$(after_seconds 120)
  while before "$until" && running; do
    read -r scene updates playing score lives ax ay < <(read_probe "$probe")
    [ "$scene" = 3 ] && break
    if { [ "$scene" = 1 ] || [ "$scene" = 2 ]; } && [ "$updates" -gt 0 ] &&
       ! before "$(awk -v a="$last_press" 'BEGIN { printf "%.3f", a + 2 }')"; then
      if [ "$scene" = 1 ]; then key Escape; else key space; fi
      last_press=$(now)
    fi
    sleep 0.02
  done
  [ "$scene" = 3 ] || fail "the play scene never came (scene $scene)"
  score=0
  while before "$until" && running; do
    read -r scene updates playing score lives ax ay < <(read_probe "$probe")
    [ "$score" -gt 0 ] && return 0
    [ "$scene" = 3 ] || fail "the game left the play scene without a score (scene $scene)"
    if [ "$ax" -lt 0 ]; then sleep 0.005; continue; fi
    local before_lives=$lives
    xdotool mousemove --window "$window" "$ax" "$ay" click 1 2>/dev/null || true
    # Wait for the click to be judged before aiming again.
    judged=$(after_seconds 0.5)
    while before "$judged"; do
      read -r _ _ _ t lives _ _ < <(read_probe "$probe")
      { [ "$t" -gt 0 ] || [ "$lives" != "$before_lives" ]; } && break
      sleep 0.005
    done
  done
  fail "no right click scored"
}

# best_score FILE: the score in a best-score file, empty when it is not one.
best_score() {
  [ "$(stat -c %s "$1" 2>/dev/null)" = 8 ] || return 0
  [ "$(head -c 3 "$1")" = BST ] || return 0
  od -An -t d4 -j 4 -N 4 "$1" | tr -d ' '
}
