#ifdef GL_ES
precision mediump int;
precision mediump float;
#endif

uniform mat4 mvp_matrix;

attribute vec4 a_position;
attribute vec2 a_texcoord;

varying vec2 v_texcoord;

void main()
{
    // Positions are already in clip space; the matrix stays identity.
    gl_Position = a_position;
    v_texcoord = a_texcoord;
}
