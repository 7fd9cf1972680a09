uniform sampler2D texture;
uniform sampler2D depth_tex;
uniform vec4 color;
// The depth gap over which a particle fades in from the surface behind it.
uniform float depth_rate;

varying vec3 v_screen;

void main()
{
    vec4 texel = texture2D(texture, gl_TexCoord[0].st);
    float sceneDepth = texture2D(depth_tex, v_screen.xy).r;
    float edge = clamp((sceneDepth - v_screen.z) / depth_rate, 0.0, 1.0);
    gl_FragColor = texel * color * gl_Color * vec4(1.0, 1.0, 1.0, edge);
}
