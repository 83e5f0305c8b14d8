#pragma once
// OpenGL ES 3.0, the only GL the renderer speaks (desktop Mesa, llvmpipe and phones all offer it).
#include <GLES3/gl3.h>
