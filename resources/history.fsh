#ifdef GL_ES
// Texture rows of the 2048-row ping history need more than 10 bits.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
precision mediump int;
#endif

// The ping history: one echo level a texel (0: no echo), levels below the
// echo threshold already 0.
uniform sampler2D texture;
// One texel a history column: its vertical scale, 255 / sample rate.
uniform sampler2D scales;
// Columns 0 to 5: the backdrop of a column at sample rate 1 to 6, row for
// row as the history's rows; column 6: the echo colour of each level.
uniform sampler2D palette;
// Rows of the history (and of the palette).
uniform float rows;
// 1 by day; lower at night, so that nothing on the panel dazzles.
uniform float brightness;

varying vec2 v_texcoord;

void main()
{
    // The scale lines up pings taken at different sample spacings in depth;
    // the backdrop is looked up at the same coordinate as the level, so that
    // it is the backdrop of the same row.
    float scale = texture2D(scales, v_texcoord).r;
    vec2 at = vec2(v_texcoord.s, v_texcoord.t * scale);
    float level = floor(texture2D(texture, at).r * 255.0 + 0.5);
    float rate = floor(1.0 / scale + 0.5);
    vec2 colorAt = level > 0.0 ? vec2(6.5 / 8.0, (level + 0.5) / rows)
                               : vec2((rate - 0.5) / 8.0, at.t);
    gl_FragColor = vec4(texture2D(palette, colorAt).rgb * brightness, 1.0);
}
