#version 440
// A three-stop gradient (0, 0.5, 1) from `from` to `to` (item pixels) and a
// source texture. mode 0: the gradient where the source is opaque; mode 1:
// the source, faded by the gradient's alpha.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color0;
    vec4 color1;
    vec4 color2;
    vec2 size;
    vec2 from;
    vec2 to;
    float mode;
};
layout(binding = 1) uniform sampler2D source;

void main() {
    vec2 px = qt_TexCoord0 * size;
    vec2 axis = to - from;
    float t = clamp(dot(px - from, axis) / max(dot(axis, axis), 1e-4), 0.0, 1.0);
    vec4 g = t < 0.5 ? mix(color0, color1, t * 2.0) : mix(color1, color2, t * 2.0 - 1.0);
    vec4 s = texture(source, qt_TexCoord0);
    fragColor = (mode < 0.5 ? g * s.a : s * g.a) * qt_Opacity;
}
