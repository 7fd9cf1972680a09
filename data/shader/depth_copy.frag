// Copies a depth picture into the depth buffer (and shows it as grey).
uniform sampler2D texture;

void main()
{
    float depth = texture2D(texture, gl_TexCoord[0].st).r;
    gl_FragDepth = depth;
    gl_FragColor = vec4(depth, depth, depth, 1.0);
}
