// chromaforger in a web page: the working folder is the page's, at /work.
#include "app/chromaforger.h"
#include "platform/files.h"
#include "platform/web/page_calls.h"
#include "platform/web/saved_files.h"
#include "platform/web/web_platform.h"

int main() {
  chromaforger::platform::HostFileSystem folder;
  chromaforger::platform::SavedFileSystem files(folder, chromaforger::platform::page::FilesFlushed);
  chromaforger::platform::WebPlatform platform(files);
  return chromaforger::RunChromaforger(platform);
}
