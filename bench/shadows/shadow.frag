#version 440
// A rounded box's shadow in one pass: its distance field, faded over `blur`.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
    vec2 size;
    float radius;
    float blur;
};

float roundedBox(vec2 p, vec2 half_, float r) {
    vec2 q = abs(p) - half_ + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    vec2 p = qt_TexCoord0 * size - size * 0.5;
    float d = roundedBox(p, size * 0.5 - vec2(blur), radius);
    float a = 1.0 - smoothstep(-blur * 0.5, blur, d);
    fragColor = color * (a * qt_Opacity);
}
