// HDR composition: the frame plus two blurred bright-pass pictures, exposed and then
// given contrast around mid grey.
uniform sampler2D frame_tex;
uniform sampler2D down_tex1;
uniform sampler2D down_tex2;
uniform float bloom_rate;
uniform float exposure;
uniform float contrast;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 frame = texture2D(frame_tex, uv).rgb;
    vec3 bloom = (texture2D(down_tex1, uv).rgb + texture2D(down_tex2, uv).rgb) * 0.5;
    vec3 colour = (frame + bloom * bloom_rate) * exposure;
    colour = (colour - 0.5) * (1.0 + contrast) + 0.5;
    gl_FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
