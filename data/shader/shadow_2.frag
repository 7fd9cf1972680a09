// Shadow receiving: where the shadow depth lies in front of the frame's depth, the
// shadow colour darkens the picture.
uniform sampler2D frame_depth_tex;
uniform sampler2D depth_tex;
uniform sampler2D color_tex;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float frameDepth = texture2D(frame_depth_tex, uv).r;
    float shadowDepth = texture2D(depth_tex, uv).r;
    vec4 shadow = texture2D(color_tex, uv);
    float inShadow = step(shadowDepth, frameDepth);
    gl_FragColor = vec4(shadow.rgb, shadow.a * inShadow);
}
