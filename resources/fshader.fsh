#ifdef GL_ES
// Texture rows of the 2048-row ping history need more than 10 bits.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
precision mediump int;
#endif

uniform sampler2D texture;
uniform sampler2D palette;
uniform bool sonarScale;
// 1 by day; lower at night, so that nothing on the panel dazzles.
uniform float brightness;

varying vec2 v_texcoord;

void main()
{
    // A ping column's alpha carries its vertical scale (1 / sample rate),
    // which a second fetch applies. The first fetch serves every quad, so a
    // rasteriser that runs both sides of the branch fetches twice, not three
    // times.
    vec4 color = texture2D(texture, v_texcoord);
    if (sonarScale)
        color = vec4(texture2D(texture, vec2(v_texcoord.s, v_texcoord.t * color.a)).rgb, 1.0);
    gl_FragColor = vec4(color.rgb * brightness, color.a);
}
