// The window's images, their PNG bytes placed in read-only data by the assembler.
#include <cstring>

#include "platform/gui/EmbeddedResources.h"

// Builds image files into the binary and finds them by name. The macro is expanded twice over one
// list: here it places each file's bytes between a start and an end label, and in the lookup it
// makes a table row whose size is the distance between those labels. An id in the list thus
// reaches both.
#define ZYL_IMAGE(id)                                                                         \
    extern "C" __attribute__((visibility("hidden"))) const unsigned char zyl_image_##id[];    \
    extern "C" __attribute__((visibility("hidden"))) const unsigned char zyl_image_##id##_end[]; \
    asm(".section .rodata\n"                                                                  \
        ".balign 16\n"                                                                        \
        ".hidden zyl_image_" #id "\n"                                                         \
        ".hidden zyl_image_" #id "_end\n"                                                     \
        "zyl_image_" #id ":\n"                                                                \
        ".incbin \"" ZYL_IMAGE_DIR "/bmp" #id ".png\"\n"                                      \
        "zyl_image_" #id "_end:\n"                                                            \
        ".previous\n");
#include "images.inc"
#undef ZYL_IMAGE

// The table is static, so a returned pointer stays valid while the program runs. The match is
// exact, "bmp" followed by the id; null or an unknown name gives null.
const EmbeddedResource* findEmbeddedResource(const char* name) {
    static const EmbeddedResource table[] = {
#define ZYL_IMAGE(id) {"bmp" #id, zyl_image_##id, static_cast<size_t>(zyl_image_##id##_end - zyl_image_##id)},
#include "images.inc"
#undef ZYL_IMAGE
    };
    if (!name) return nullptr;
    for (const EmbeddedResource& resource : table)
        if (std::strcmp(resource.name, name) == 0) return &resource;
    return nullptr;
}
