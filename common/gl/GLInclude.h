#pragma once

// OpenGL with the prototypes of its extension entry points (shader objects,
// framebuffer objects, S3TC), which libGL exports directly. Every file of the program
// includes GL through this header, so the prototypes are never lost to an earlier
// plain include.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
