// The desktop links Debian's libstb for the image reader's and writer's bodies; the browser
// build compiles them here from the same headers, once.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
