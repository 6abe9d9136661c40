// The glTF library's implementation, built here with our flags (sanitizers, fuzzing coverage)
// instead of taken from its shared library. Its options (no file system: a model reads only its
// own bytes) are set for the whole library in CMakeLists.txt, since its header's inline code
// depends on them too. Its writer uses file streams without including them when the file system
// is off.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
