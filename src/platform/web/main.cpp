// chromaforger in a web page.
#include "app/chromaforger.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"

int main() { return 0; }
