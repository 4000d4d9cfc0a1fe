; Test game for the preview's sprites: 24 sprites, 8 x 16, that move for the first
; MOVES frames and then stand still, so that two emulators' pictures can be held to
; each other at a frame where neither can be one frame off.
;
; The background shows the four colours as vertical bands of 40 pixels. The
; sprites take an asymmetric tile pair in all four colours and cover what sprites
; may do in a DMG game: both flips, behind the background (attribute bit 7, which
; lets the sprite show over background colour 0 only), OBP1 (bit 4), overlaps, the
; screen's edges, and twelve on one line, of which the hardware draws ten. Each
; frame's VBlank handler puts the shadow page into OAM by DMA and, while the game
; still moves, moves every sprite by its own step for the next frame. BGP turns the
; shades round and stays so: with the shades hook the picture shows whether the hook
; has rewritten the palettes since they last changed.
;
; The header checksum and the global checksum are filled in at build time; the
; logo is written by the header tool, and the area the ROM patch writes,
; 0x7F00-0x7FCB, stays zero.

        .area SPRITES (ABS)
        .include "../support/test_game.s"

FRAME   = 0xC000                ; frames since the start, up to MOVES
SHADOW  = 0xC100                ; the shadow OAM page
SPRITES = 24
MOVES   = 64

        .org    0x0040
        jp      vblank

        game_header ^/"CFORGER SPR"/, 4

        .org    0x0150
start:
        di
        ld      sp,#0xFFFE
        screen_off
        ld      (FRAME),a

        load_tiles_and_dma              ; tiles 0-3 in one colour each, 4-5 the sprite

        band_map                        ; the map: columns 0-4 tile 0, 5-9 tile 1, ...

        ld      hl,#SHADOW      ; the sprites, then the rest of the page hidden
        ld      de,#sprites
        ld      bc,#SPRITES * 4
        call    copy
        ld      b,#160 - SPRITES * 4
hide:
        xor     a
        ld      (hl+),a
        dec     b
        jr      nz,hide
        call    HRAM_DMA

        ld      a,#0xE4         ; shade n for colour n on OBP0
        ldh     (OBP0),a
        ld      a,#0x1B         ; BGP and OBP1 turned round: shade 3 - n
        ldh     (BGP),a
        ldh     (OBP1),a
        ; Screen on: tiles at 0x8000, map at 0x9800, 8 x 16 sprites on, background on.
        ld      a,#0x97
        ldh     (LCDC),a
        xor     a
        ldh     (IF),a
        inc     a               ; the VBlank interrupt
        ldh     (IE),a
        ei
main:
        halt
        nop
        jr      main

vblank:
        push    af
        push    bc
        push    de
        push    hl
        call    HRAM_DMA
        ld      a,(FRAME)
        cp      #MOVES
        jr      nc,vblank_end
        inc     a
        ld      (FRAME),a
        ld      hl,#SHADOW
        ld      de,#steps
        ld      b,#SPRITES
move:
        ld      a,(de)          ; Y step
        inc     de
        add     (hl)
        ld      (hl+),a
        ld      a,(de)          ; X step
        inc     de
        add     (hl)
        ld      (hl+),a
        inc     l
        inc     l
        dec     b
        jr      nz,move
vblank_end:
        pop     hl
        pop     de
        pop     bc
        pop     af
        reti

        copy_routine                    ; copy: BC bytes from DE to HL

        oam_dma_routine                 ; dma_routine to dma_end, for HRAM

tiles:
        band_tiles                      ; tiles 0-3: colours 0-3
        ; Tiles 4 and 5, the sprite's halves: a staircase of colours 1-3 on
        ; colour 0, different in every row and column, so that each flip shows.
        .db     0x80,0x00,0xC0,0x40,0xE0,0x20,0xF0,0x10
        .db     0xF8,0x08,0xFC,0x04,0xFE,0x02,0xFF,0x01
        .db     0x01,0xFF,0x03,0xFE,0x07,0xFC,0x0F,0xF8
        .db     0x1F,0xF0,0x3F,0xE0,0x7F,0xC0,0xFF,0x80
tiles_end:

; Y (screen y + 16), X (screen x + 8), tile, attributes.
FLIP_X  = 0x20
FLIP_Y  = 0x40
BEHIND  = 0x80
SECOND  = 0x10                  ; OBP1
sprites:
        .db     24, 16, 4, 0                    ; plain
        .db     24, 40, 4, FLIP_X
        .db     24, 64, 4, FLIP_Y
        .db     24, 88, 4, FLIP_X | FLIP_Y
        .db     24, 112, 4, SECOND
        .db     24, 44, 4, BEHIND               ; across the bands of colours 0 and 1
        .db     56, 20, 4, 0                    ; an overlapping pair
        .db     60, 24, 4, SECOND
        .db     56, 100, 4, BEHIND              ; over colour 2: hidden
        .db     60, 104, 4, FLIP_X
        .db     8, 150, 4, 0                    ; over the top edge
        .db     60, 4, 4, FLIP_Y                ; over the left edge
        .rept   12                              ; twelve on one line
        .db     120, 8 + 13 * ((. - sprites - 48) / 4), 4, SECOND
        .endm

; Each sprite's Y and X step a frame while the game moves; the line of twelve moves
; right, out of the screen, where its sprites still count towards the line's ten.
steps:
        .db     1, 1, 1, 0, 0, 1, 1, -1, 0, 0, 0, 0
        .db     0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0
        .rept   12
        .db     0, 1
        .endm

        ; The area the ROM patch writes, explicitly zero.
        .org    0x7F00
        .rept   0xCC
        .db     0x00
        .endm
