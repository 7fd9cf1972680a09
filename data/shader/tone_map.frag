// The picture exposed, with the blurred bright image added at the bloom rate, then a
// contrast curve around mid grey; the result stays within 0..1. "down_tex2" is declared
// for the table and takes no part.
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
    vec3 bloom = texture2D(down_tex1, uv).rgb;
    vec3 colour = frame * exposure + bloom * bloom_rate;
    colour = (colour - 0.5) * (1.0 + contrast) + 0.5;
    gl_FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
