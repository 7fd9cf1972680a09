// The picture under the sprite read back along the sprite's motion, as far as the burst
// texture is strong there: the picture seems to rush outward. "uv_rate" is declared for
// the table and takes no part.
uniform sampler2D base_tex;
uniform sampler2D frame_tex;
uniform float uv_rate;

void main()
{
    vec4 burst = texture2D(base_tex, gl_TexCoord[0].st);
    float weight = burst.a * gl_Color.a;
    vec2 uv = gl_TexCoord[1].st - gl_TexCoord[2].st * weight * 4.0;
    vec3 picture = texture2D(frame_tex, uv).rgb;
    gl_FragColor = vec4(picture, weight);
}
