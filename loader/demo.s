; The demo game: a small Game Boy (DMG) game to try the ROM patch on.
;
; The screen shows the four shades of the background palette as four vertical
; bands, 40 pixels each (BGP = 0xE4: tile colour n shows shade n), and one
; 16 x 16 sprite block in each visible sprite shade (1, 2, 3; shade 0 is
; transparent) over the leftmost band. Then it sleeps forever.
;
; The logo, the header checksum and the global checksum are filled in at build
; time by the header tool, so that a real machine's boot ROM starts the game.
;
; 0x7F00-0x7FCB is kept zero: the ROM patch writes its palette block, loader
; and saved entry there.

        .area DEMO (ABS)

LCDC = 0x40                     ; LCD control
LY   = 0x44                     ; current line
BGP  = 0x47                     ; DMG shades of the background
OBP0 = 0x48                     ; DMG shades of sprite palette 0
OBP1 = 0x49
IF   = 0x0F                     ; pending interrupts
IE   = 0xFF                     ; enabled interrupts

        ; Vertical blank interrupt: it only wakes the halt loop.
        .org    0x0040
        reti

        ; Cartridge header.
        .org    0x0100
        nop
        jp      start
        .rept   48              ; logo, written at build time (see above)
        .db     0x00
        .endm
        .ascii  "CFORGER DEMO"  ; title, 0x0134-0x013F
        .db     0x00,0x00,0x00  ; rest of the title
        .db     0x00            ; 0x0143: Game Boy only, no Color support
        .db     0x00,0x00       ; new licensee code
        .db     0x00            ; no Super Game Boy functions
        .db     0x00            ; cartridge type: ROM only
        .db     0x00            ; ROM size: 32 KiB
        .db     0x00            ; no cartridge RAM
        .db     0x01            ; sold outside Japan
        .db     0x00            ; old licensee code
        .db     0x00            ; version
        .db     0x00            ; header checksum, filled at build time
        .db     0x00,0x00       ; global checksum, filled at build time

        .org    0x0150
start:
        di
        ld      sp,#0xFFFE

        ; A DMG screen may only be switched off in vertical blank.
wait_blank:
        ldh     a,(LY)
        cp      #144
        jr      c,wait_blank
        xor     a
        ldh     (LCDC),a

        ; With the screen off, VRAM and OAM take every write.
        ld      hl,#0x8000      ; tiles 0-3, used by background and sprites
        ld      de,#tiles
        ld      bc,#tiles_end - tiles
        call    copy

        call    fill_map

        ld      hl,#0xFE00      ; clear all 40 sprites (Y = 0 hides them)
        ld      b,#160
        xor     a
clear_oam:
        ld      (hl+),a
        dec     b
        jr      nz,clear_oam

        ld      hl,#0xFE00
        ld      de,#sprites
        ld      bc,#sprites_end - sprites
        call    copy

        ld      a,#0xE4         ; shade n for colour n
        ldh     (BGP),a
        ldh     (OBP0),a
        ldh     (OBP1),a

        ; Screen on: tile data at 0x8000, map at 0x9800, 8 x 8 sprites on,
        ; background on.
        ld      a,#0x93
        ldh     (LCDC),a

        xor     a
        ldh     (IF),a
        inc     a               ; vertical blank interrupt only
        ldh     (IE),a
        ei
forever:
        halt
        nop
        jr      forever

; Copies BC bytes from DE to HL.
copy:
        ld      a,(de)
        inc     de
        ld      (hl+),a
        dec     bc
        ld      a,b
        or      c
        jr      nz,copy
        ret

; Fills all 32 map rows at 0x9800: five columns each of tiles 0, 1, 2 and 3,
; then tile 0 for the 12 columns off screen.
fill_map:
        ld      hl,#0x9800
        ld      d,#32
map_row:
        ld      b,#0            ; tile of the band
map_band:
        ld      e,#5
map_cell:
        ld      a,b
        ld      (hl+),a
        dec     e
        jr      nz,map_cell
        inc     b
        ld      a,b
        cp      #4
        jr      nz,map_band
        ld      e,#12
        xor     a
map_rest:
        ld      (hl+),a
        dec     e
        jr      nz,map_rest
        dec     d
        jr      nz,map_row
        ret

; Tile n is filled with colour n: bit n&1 in the low plane, n&2 in the high one.
tiles:
        .rept   8
        .db     0x00,0x00
        .endm
        .rept   8
        .db     0xFF,0x00
        .endm
        .rept   8
        .db     0x00,0xFF
        .endm
        .rept   8
        .db     0xFF,0xFF
        .endm
tiles_end:

; Four sprites (Y + 16, X + 8, tile, attributes) per 16 x 16 block; the block in
; shade n has its top left corner at screen (12, 36n - 8).
        .macro  block y, x, shade
        .db     y + 16, x + 8, shade, 0x00
        .db     y + 16, x + 16, shade, 0x00
        .db     y + 24, x + 8, shade, 0x00
        .db     y + 24, x + 16, shade, 0x00
        .endm
sprites:
        block   28, 12, 1
        block   64, 12, 2
        block   100, 12, 3
sprites_end:

        ; The area the ROM patch writes, explicitly zero.
        .org    0x7F00
        .rept   0xCC
        .db     0x00
        .endm
