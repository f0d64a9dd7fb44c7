#version 440
// The soft shadow of a rounded box: the item is the box grown by `blur` on
// every side; coverage falls off over `blur` outside the box's outline.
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

float roundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    vec2 p = qt_TexCoord0 * size - size * 0.5;
    vec2 halfSize = max(size * 0.5 - vec2(blur), vec2(0.0));
    float d = roundedBox(p, halfSize, min(radius, min(halfSize.x, halfSize.y)));
    // A Gaussian-like fall-off: half coverage on the outline.
    float a = 1.0 - smoothstep(-blur * 0.5, blur, d);
    fragColor = color * (a * qt_Opacity);
}
