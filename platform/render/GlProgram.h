#pragma once
#include <GLES3/gl3.h>

#include <string>

// Compiles and links one vertex and one fragment shader; 0 with the driver's message in
// `error` when either stage fails.
GLuint BuildGlProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);
