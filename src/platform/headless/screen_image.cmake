# Pictures of the screen model for headless runs: a PNG of the screen and a dump
# of its text grid.
find_package(PNG REQUIRED)

add_library(chromaforger_screen_image STATIC ${CMAKE_CURRENT_LIST_DIR}/screen_image.cpp)
target_link_libraries(chromaforger_screen_image PUBLIC chromaforger_platform PNG::PNG)
