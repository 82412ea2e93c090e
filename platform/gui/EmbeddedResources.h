#pragma once
// The images the plug-in carries inside its own library file, by resource name.
#include <cstddef>

struct EmbeddedResource {
    const char* name;  // "bmp%05d" for the bitmap of that id
    const unsigned char* data;
    size_t size;
};

// The resource of that name, or null. Defined by the library that embeds the images
// (resources/).  [any thread]
const EmbeddedResource* findEmbeddedResource(const char* name);
