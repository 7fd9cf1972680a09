// Eight samples along the reach vector, averaged by their weights; the first weight is
// the blur's strength and scales the vertex alpha, so a weak blur is a faint one. The
// pass sets neither "alpha" nor "rate"; they are declared for the table and take no
// part.
uniform sampler2D texture;
uniform float alpha;
uniform float rate;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 reach = gl_TexCoord[1].st;
    vec4 offsets[2];
    offsets[0] = gl_TexCoord[2];
    offsets[1] = gl_TexCoord[4];
    vec4 weights[2];
    weights[0] = gl_TexCoord[3];
    weights[1] = gl_TexCoord[5];
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 4; ++k) {
            sum += texture2D(texture, uv + reach * offsets[i][k]).rgb * weights[i][k];
            total += weights[i][k];
        }
    }
    gl_FragColor = vec4(sum / max(total, 0.0001), gl_Color.a * clamp(weights[0].x, 0.0, 1.0));
}
