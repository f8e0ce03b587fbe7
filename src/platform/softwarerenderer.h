#pragma once

// Mesa's software renderer (the desktop's GL, and a board's without its GPU
// driver) hands each frame to rasterizer threads of its own, and the last of
// them frees the frame's list of textures when it is done. A texture upload
// on the context's thread scans those lists without a lock, so an upload
// that meets the end of a frame reads freed memory: now and then the chart's
// render thread died there after half an hour of panning. Without rasterizer
// threads every frame is drawn and ended on the thread of its own context,
// and nothing races.
class SoftwareRenderer
{
public:
    // Before the first GL context is made; a setting from the environment stays.
    static void avoidRasterizerThreads();
};
