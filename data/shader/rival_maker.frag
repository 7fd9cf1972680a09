uniform sampler2D texture;
uniform sampler2D map_depth_tex;
uniform sampler2D frame_depth_tex;
uniform vec4 modulate;
uniform vec4 offset;

varying vec3 v_screen;

void main()
{
    vec4 colour = texture2D(texture, gl_TexCoord[0].st) * modulate + offset;
    float nearest = min(texture2D(map_depth_tex, v_screen.xy).r, texture2D(frame_depth_tex, v_screen.xy).r);
    float hidden = step(nearest, v_screen.z);
    colour.a *= mix(1.0, 0.35, hidden);
    gl_FragColor = colour;
}
