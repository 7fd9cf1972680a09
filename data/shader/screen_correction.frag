// The cabinet's colour correction of the 3D picture: gamma, then contrast around mid
// grey, then a slight brightness scale, and last the brightness overlay (white to
// lighten, black to darken) laid over the result with its alpha.
uniform sampler2D texture;
uniform float brightness;
uniform float contrast;
uniform float gamma;
uniform vec4 overlay;

void main()
{
    vec4 texel = texture2D(texture, gl_TexCoord[0].st);
    vec3 colour = pow(clamp(texel.rgb, 0.0, 1.0), vec3(1.0 / max(gamma, 0.01)));
    colour = (colour - 0.5) * (1.0 + contrast) + 0.5;
    colour *= 1.0 + brightness * 0.1;
    colour = mix(clamp(colour, 0.0, 1.0), overlay.rgb, overlay.a);
    gl_FragColor = vec4(colour, 1.0) * gl_Color;
}
