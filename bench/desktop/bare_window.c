/* The peer of the editor's start: a bare SDL2 program opening a window as the
 * editor's (960 x 720, resizable, on SDL's default renderer) and presenting one
 * lit frame, then waiting for events until it is ended. */
#include <SDL.h>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("Chromaforger", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window != NULL ? SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE) : NULL;
  if (renderer == NULL) return 1;
  SDL_SetRenderDrawColor(renderer, 0, 0, 170, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  SDL_Event event;
  while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
  }
  SDL_Quit();
  return 0;
}
