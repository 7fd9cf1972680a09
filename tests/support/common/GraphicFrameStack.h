#pragma once

#include <memory>

class clFrameBufferObjectManager;
class clGraphicFrame;
class clPerformanceMonitor;
class clShaderManager;

// The process-wide objects the graphic frame draws with, created in start-up order in
// the current folder (which must hold the program's data, see LinkProgramData) and
// destroyed in shut-down order: the texture table, the configuration, the shader and
// render-target tables, the frame statistics, the console, the image table and the
// graphic frame. The configuration is at its defaults again afterwards. Needs a current
// GL context.
class GraphicFrameStack {
public:
    GraphicFrameStack();
    ~GraphicFrameStack();
    GraphicFrameStack(const GraphicFrameStack&) = delete;
    GraphicFrameStack& operator=(const GraphicFrameStack&) = delete;

private:
    std::unique_ptr<clPerformanceMonitor> m_performance;
    std::unique_ptr<clShaderManager> m_shaders;
    std::unique_ptr<clFrameBufferObjectManager> m_frame_buffers;
    std::unique_ptr<clGraphicFrame> m_frame;
};
