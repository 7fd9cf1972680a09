// Grey scale: "rate" keeps that share of the colour, so the default 0 gives pure grey.
uniform sampler2D texture;
uniform float rate;

void main()
{
    vec4 texel = texture2D(texture, gl_TexCoord[0].st);
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(mix(vec3(grey), texel.rgb, rate), texel.a) * gl_Color;
}
