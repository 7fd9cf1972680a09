// The race's post pass: light and brake trails added over the picture, with the fog
// colour laid on by each point's distance from the eye: none at the eye, whole at the
// course's fog range and beyond.
uniform sampler2D light_tex;
uniform sampler2D brake_tex;
uniform sampler2D depth_tex;
uniform vec3 fog_color;
uniform sampler2D light2_tex;
// The projection's elements 10 and 14, which turn a stored depth back into the distance
// from the eye, and the distance at which the fog is whole.
uniform vec2 depth_terms;
uniform float fog_range;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 light = texture2D(light_tex, uv);
    vec4 light2 = texture2D(light2_tex, uv);
    vec4 brake = texture2D(brake_tex, uv);
    float depth = texture2D(depth_tex, uv).r;
    float distance = depth_terms.y / (2.0 * depth - 1.0 + depth_terms.x);
    float fog = clamp(distance / fog_range, 0.0, 1.0);
    vec3 trails = light.rgb * light.a + light2.rgb * light2.a + brake.rgb * brake.a;
    float cover = clamp(max(max(light.a, light2.a), max(brake.a, fog)), 0.0, 1.0);
    gl_FragColor = vec4(mix(trails, fog_color.rgb, fog), cover);
}
