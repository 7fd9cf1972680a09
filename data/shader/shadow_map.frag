uniform float alpha;
uniform sampler2D tex1;
uniform sampler2D tex2;
uniform sampler2D tex3;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float shadow = max(max(texture2D(tex1, uv).a, texture2D(tex2, uv).a), texture2D(tex3, uv).a);
    gl_FragColor = vec4(0.0, 0.0, 0.0, shadow * alpha);
}
