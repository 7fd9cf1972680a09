// The cabinet's colour correction of the 3D picture: gamma, then contrast around mid
// grey, then a slight brightness scale (the frame adds its own brightness overlay).
uniform sampler2D texture;
uniform float brightness;
uniform float contrast;
uniform float gamma;

void main()
{
    vec4 texel = texture2D(texture, gl_TexCoord[0].st);
    vec3 colour = pow(clamp(texel.rgb, 0.0, 1.0), vec3(1.0 / max(gamma, 0.01)));
    colour = (colour - 0.5) * (1.0 + contrast) + 0.5;
    colour *= 1.0 + brightness * 0.1;
    gl_FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0) * gl_Color;
}
