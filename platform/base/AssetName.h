#pragma once
#include <string>

// A name from outside (a scene, a template, a sound) that may become part of a file path: a
// plain identifier of letters, digits, '_', '-' and '.', never a path or a hidden file.
bool IsPlainAssetName(const std::string& name);
