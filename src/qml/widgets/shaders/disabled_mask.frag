#version 440
// Every colour becomes its luminance, lightened by 30 of 255; alpha stays.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};
layout(binding = 1) uniform sampler2D source;

void main() {
    vec4 c = texture(source, qt_TexCoord0);
    // The texture holds premultiplied colour: the offset scales with alpha.
    float grey = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722)) + (30.0 / 255.0) * c.a;
    fragColor = vec4(vec3(min(grey, c.a)), c.a) * qt_Opacity;
}
