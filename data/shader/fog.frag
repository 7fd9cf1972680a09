// Distance fog from the depth picture: the fog colour's alpha grows with each point's
// distance from the eye, whole at "fog_range".
uniform sampler2D depth_tex;
uniform vec3 color;
// The projection's elements 10 and 14, which turn a stored depth back into the distance
// from the eye.
uniform vec2 depth_terms;
uniform float fog_range;

void main()
{
    float depth = texture2D(depth_tex, gl_TexCoord[0].st).r;
    float distance = depth_terms.y / (2.0 * depth - 1.0 + depth_terms.x);
    gl_FragColor = vec4(color, clamp(distance / fog_range, 0.0, 1.0));
}
