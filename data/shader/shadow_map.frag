// The combined shadow map: light 0's map in red, light 1's in green, light 2's in blue,
// each times its weight, so that the road pass reads each through its own projection;
// alpha is the darkest of them.
uniform vec3 alpha;
uniform sampler2D tex1;
uniform sampler2D tex2;
uniform sampler2D tex3;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 shadow = vec3(texture2D(tex1, uv).r, texture2D(tex2, uv).r, texture2D(tex3, uv).r) * alpha;
    gl_FragColor = vec4(shadow, max(max(shadow.r, shadow.g), shadow.b));
}
