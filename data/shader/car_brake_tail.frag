// Brake-light streaks: the previous streak picture, faded by "rate" in colour and alpha.
uniform sampler2D sample;
uniform float rate;

void main()
{
    vec4 previous = texture2D(sample, gl_TexCoord[0].st);
    gl_FragColor = vec4(previous.rgb * gl_Color.rgb, previous.a * rate);
}
