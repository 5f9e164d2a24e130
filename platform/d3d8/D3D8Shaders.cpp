// The generated shaders of the fixed-function stand-in: a vertex shader, with or without
// depth rounding, and a pixel shader specialised for each combination of texture-stage
// operations and alpha test, compiled and linked the first time that combination is drawn.
#include <string>

#include "platform/d3d8/D3D8Private.h"

namespace {

// Specialised by ROUND_DEPTH (0 or 1) put in front of it.
const char* VertexShaderSource = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 uv;
// world x view x projection x the step from Direct3D's clip space to OpenGL's, rows uploaded
// as columns.
uniform mat4 transform;
out vec4 vertexColour;
out vec2 vertexUv;
void main() {
    vec4 p = transform * vec4(position, 1.0);
#if ROUND_DEPTH
    // A 16-bit depth buffer stood in for by a deeper one: depth within 0..1 is rounded to 16
    // bits, so that what a 16-bit buffer holds as one value compares as one. Depth outside it
    // (or w = 0, which gives no number) is left to be clipped as it is.
    float z = p.z / p.w * 0.5 + 0.5;
    if (z >= 0.0 && z <= 1.0) p.z = (floor(z * 65535.0 + 0.5) / 65535.0 * 2.0 - 1.0) * p.w;
#endif
    gl_Position = p;
    vertexColour = colour;
    vertexUv = uv;
}
)";

// Specialised by the definitions put in front of it: COLOUR_OP, COLOUR_ARG1, COLOUR_ARG2,
// ALPHA_OP, ALPHA_ARG1, ALPHA_ARG2 (Direct3D's values) and ALPHA_FUNC (0: no alpha test).
const char* FragmentShaderSource = R"(
in vec4 vertexColour;
in vec2 vertexUv;
uniform sampler2D image;
uniform float alphaRef;  // 0..255
out vec4 fragColour;

vec4 Argument(int which, vec4 texel) {
    return which == 2 ? texel : vertexColour;  // texture, else diffuse (current is diffuse here)
}

vec4 Combine(int op, vec4 a, vec4 b) {
    if (op == 1) return vertexColour;
    if (op == 2) return a;
    if (op == 3) return b;
    if (op == 5) return clamp(a * b * 2.0, 0.0, 1.0);
    if (op == 6) return clamp(a * b * 4.0, 0.0, 1.0);
    if (op == 7) return clamp(a + b, 0.0, 1.0);
    return a * b;
}

void main() {
    vec4 texel = texture(image, vertexUv);
    vec3 rgb = Combine(COLOUR_OP, Argument(COLOUR_ARG1, texel), Argument(COLOUR_ARG2, texel)).rgb;
    float a = Combine(ALPHA_OP, Argument(ALPHA_ARG1, texel), Argument(ALPHA_ARG2, texel)).a;
#if ALPHA_FUNC != 0
    float a8 = floor(a * 255.0 + 0.5);
    bool pass = ALPHA_FUNC == 8 || (ALPHA_FUNC == 2 && a8 < alphaRef) || (ALPHA_FUNC == 3 && a8 == alphaRef) ||
                (ALPHA_FUNC == 4 && a8 <= alphaRef) || (ALPHA_FUNC == 5 && a8 > alphaRef) ||
                (ALPHA_FUNC == 6 && a8 != alphaRef) || (ALPHA_FUNC == 7 && a8 >= alphaRef);
    if (!pass) discard;
#endif
    fragColour = vec4(rgb, a);
}
)";

// Builds one program from the two sources and returns its name, or 0 when a compile or the link
// fails. The definitions go after the #version line, which GLSL requires first, and before the
// body whose #if lines test them.
GLuint CompileProgram(const std::string& definitions) {
    GLuint program = glCreateProgram();
    std::string vertex = "#version 330 core\n" + definitions + VertexShaderSource;
    std::string fragment = "#version 330 core\n" + definitions + FragmentShaderSource;
    const char* sources[2] = {vertex.c_str(), fragment.c_str()};
    GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    for (int i = 0; i < 2; i++) {
        GLuint shader = glCreateShader(kinds[i]);
        glShaderSource(shader, 1, &sources[i], nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        // Deleting the program also lets go of a vertex shader attached in the earlier round, so
        // only the failed shader needs deleting by name.
        if (!ok) {
            glDeleteShader(shader);
            glDeleteProgram(program);
            return 0;
        }
        glAttachShader(program, shader);
        // An attached shader is only marked for deletion here; it goes when the program does.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace

// Selects the program for the current stage and alpha-test state. The state is packed into a key,
// which is looked for first in the program in use, then in the list, and only then compiled.
bool DeviceGL::UseProgram() {
    if (!shaderStateDirty) return program != nullptr;
    shaderStateDirty = false;
    // With the alpha test off the function is set to 0, so programs do not multiply over a
    // comparison that has no effect.
    DWORD alphaFunc = renderStates[D3DRS_ALPHATESTENABLE] ? renderStates[D3DRS_ALPHAFUNC] & 15 : 0;
    // Each value is masked to four bits so that it fills its own hex digit of the key. The order
    // must match the names array below.
    DWORD parts[8] = {stageStates[D3DTSS_COLOROP] & 15,
                      stageStates[D3DTSS_COLORARG1] & 15,
                      stageStates[D3DTSS_COLORARG2] & 15,
                      stageStates[D3DTSS_ALPHAOP] & 15,
                      stageStates[D3DTSS_ALPHAARG1] & 15,
                      stageStates[D3DTSS_ALPHAARG2] & 15,
                      alphaFunc,
                      RoundsDepth() ? 1u : 0u};
    uint64_t key = 0;
    // The shift is done before the or, so the first part ends in the highest digit: 4, 2, 0, 4, 2,
    // 0, 5, 0 gives 0x42042050.
    for (DWORD part : parts) key = key << 4 | part;
    // State that was changed and changed back ends here, with the program and its uniforms
    // untouched.
    if (program && program->key == key) return true;
    Program* found = nullptr;
    for (Program& p : programs)
        if (p.key == key) found = &p;
    if (!found) {
        const char* names[8] = {"COLOUR_OP",  "COLOUR_ARG1", "COLOUR_ARG2", "ALPHA_OP",
                                "ALPHA_ARG1", "ALPHA_ARG2",  "ALPHA_FUNC",  "ROUND_DEPTH"};
        // Holds one line for each part, such as "#define COLOUR_OP 4", and is shared by both
        // shaders.
        std::string definitions;
        for (int i = 0; i < 8; i++)
            definitions += std::string("#define ") + names[i] + " " + std::to_string(parts[i]) + "\n";
        GLuint name = CompileProgram(definitions);
        if (!name) return false;
        // glUniform1i writes to the program in use, so the new one is selected first. Its sampler
        // is set to texture unit 0 once, since a program keeps its uniform values.
        glUseProgram(name);
        glUniform1i(glGetUniformLocation(name, "image"), 0);
        // Growing the list moves its elements: the program in use is found again by its key.
        uint64_t inUse = program ? program->key : ~0ull;
        // The uniform locations are looked up once here and kept with the program.
        programs.push_back(
            Program{key, name, glGetUniformLocation(name, "transform"), glGetUniformLocation(name, "alphaRef")});
        program = nullptr;
        for (Program& p : programs)
            if (p.key == inUse) program = &p;
        // Taken after the push, because an earlier pointer into the list could be left dangling by
        // its growth.
        found = &programs.back();
    }
    program = found;
    glUseProgram(program->name);
    // The uniforms belong to the program: send them again.
    matrixDirty = true;
    viewportDirty = true;
    // The shader's reference values run from 0 to 255, so -1 differs from each of them and cannot
    // pass for a value already sent.
    alphaRefSent = -1.0f;
    return true;
}
