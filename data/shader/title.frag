// Title picture revealed through two alpha pictures at their own strengths.
uniform sampler2D frame_tex;
uniform sampler2D alpha1_tex;
uniform sampler2D alpha2_tex;
uniform float alpha1;
uniform float alpha2;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 frame = texture2D(frame_tex, uv);
    float cover = max(texture2D(alpha1_tex, uv).a * alpha1, texture2D(alpha2_tex, uv).a * alpha2);
    gl_FragColor = vec4(frame.rgb, frame.a * cover);
}
