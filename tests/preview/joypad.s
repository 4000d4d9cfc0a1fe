; Test game for the preview's buttons: it shows which joypad buttons are down.
;
; Eight 16 x 16 slots, one per button in the order of the joypad bits: the top
; row A, B, Select, Start, the bottom row Right, Left, Up, Down, at x = 16, 56,
; 96 and 136 and y = 40 (top) and 88 (bottom). A slot shows background colour 1
; while its button is up and a block of sprite colour 3 while it is down. A ninth
; slot at (72, 120) lights once any button has been down since the game started,
; so a restart shows as that slot going dark again.
;
; A Game Boy (DMG) game that never writes Color palettes: in colour it shows BG
; palette 0 and SPR palette 0 as they were put. It waits for each frame by
; reading LY, never by halting, so the processor never rests: the costliest case
; for an emulator.
;
; The header checksum and the global checksum are filled in at build time; the
; logo is written by the header tool, as a Game Boy checks it, and the area
; the ROM patch writes, 0x7F00-0x7FCB, stays zero.

        .area JOYPAD (ABS)
        .include "../support/test_game.s"

P1     = 0x00                   ; joypad: bit 4 low selects the directions, bit 5 the buttons
LCDC   = 0x40
LY     = 0x44
BGP    = 0x47
OBP0   = 0x48
SEEN   = 0xC000                 ; 1 once a button has been down since the start
OAM    = 0xFE00
SLOTS  = 9
BLANK  = 144                    ; first line of vertical blank

        game_header ^/"CFORGER PAD"/, 4

        .org    0x0150
start:
        di
        ld      sp,#0xFFFE
        xor     a
        ld      (SEEN),a

        ; A DMG screen may only be switched off in vertical blank.
wait_off:
        ldh     a,(LY)
        cp      #BLANK
        jr      c,wait_off
        xor     a
        ldh     (LCDC),a

        ld      hl,#0x8000      ; tiles 0-3
        ld      de,#tiles
        ld      bc,#tiles_end - tiles
        call    copy

        ld      hl,#0x9800      ; the whole map in tile 0
        ld      bc,#0x0400
clear_map:
        xor     a
        ld      (hl+),a
        dec     bc
        ld      a,b
        or      c
        jr      nz,clear_map

        call    mark_slots

        ld      hl,#OAM         ; all 40 sprites hidden (Y = 0)
        ld      b,#160
        xor     a
clear_oam:
        ld      (hl+),a
        dec     b
        jr      nz,clear_oam

        ld      hl,#OAM         ; the slots' sprites, hidden until shown
        ld      de,#sprites
        ld      bc,#sprites_end - sprites
        call    copy

        ld      a,#0xE4         ; shade n for colour n
        ldh     (BGP),a
        ldh     (OBP0),a

        ; Screen on: tiles at 0x8000, map at 0x9800, 8 x 16 sprites on, background on.
        ld      a,#0x97
        ldh     (LCDC),a

frame:
        next_blank

        call    read_pad
        ld      a,b
        or      a
        jr      z,shown_seen
        ld      a,#1
        ld      (SEEN),a
shown_seen:
        ld      hl,#OAM
        ld      de,#slot_ys
        ld      c,#8
button_slot:
        ld      a,(de)          ; the slot's sprite Y
        inc     de
        srl     b               ; this button's bit
        jr      c,button_down
        xor     a               ; up: Y = 0 hides the block
button_down:
        call    put_pair
        dec     c
        jr      nz,button_slot

        ld      a,(SEEN)
        or      a
        ld      a,(de)          ; the seen slot's sprite Y (ld keeps the flags)
        jr      nz,seen
        xor     a
seen:
        call    put_pair
        jr      frame

; B = the buttons down, bit 0 A, 1 B, 2 Select, 3 Start, 4 Right, 5 Left, 6 Up,
; 7 Down (the joypad reads 0 for a button down).
read_pad:
        ld      a,#0x20         ; directions
        ldh     (P1),a
        ldh     a,(P1)
        ldh     a,(P1)          ; read again: the lines take a moment to settle
        cpl
        and     #0x0F
        swap    a
        ld      b,a
        ld      a,#0x10         ; buttons
        ldh     (P1),a
        ldh     a,(P1)
        ldh     a,(P1)
        cpl
        and     #0x0F
        or      b
        ld      b,a
        ld      a,#0x30         ; neither
        ldh     (P1),a
        ret

; Writes A as the Y of the sprite pair at HL (left half, then right half 4 bytes
; on); HL moves on to the next pair.
put_pair:
        ld      (hl+),a
        inc     l
        inc     l
        inc     l
        ld      (hl+),a
        inc     l
        inc     l
        inc     l
        ret

        copy_routine                    ; copy: BC bytes from DE to HL

; Puts tile 1 in the 2 x 2 map cells of every slot.
mark_slots:
        ld      de,#slot_cells
        ld      b,#SLOTS
mark_slot:
        ld      a,(de)
        ld      l,a
        inc     de
        ld      a,(de)
        ld      h,a
        inc     de
        ld      a,#1
        ld      (hl+),a
        ld      (hl),a
        push    bc
        ld      bc,#31          ; the cell below the first one
        add     hl,bc
        pop     bc
        ld      (hl+),a
        ld      (hl),a
        dec     b
        jr      nz,mark_slot
        ret

; Tile 0 in colour 0, tile 1 in colour 1, tiles 2 and 3 (the two halves of the
; 8 x 16 sprite tile 2) in colour 3.
tiles:
        .rept   16
        .db     0x00
        .endm
        .rept   8
        .db     0xFF,0x00
        .endm
        .rept   16
        .db     0xFF,0xFF
        .endm
tiles_end:

; A slot's top left corner at screen (x, y): its map cell and its two sprites.
        .macro  cell x, y
        .dw     0x9800 + y / 8 * 32 + x / 8
        .endm
        .macro  pair x, y
        .db     0, x + 8, 2, 0x00
        .db     0, x + 16, 2, 0x00
        .endm

slot_cells:
        cell    16, 40
        cell    56, 40
        cell    96, 40
        cell    136, 40
        cell    16, 88
        cell    56, 88
        cell    96, 88
        cell    136, 88
        cell    72, 120

sprites:
        pair    16, 40
        pair    56, 40
        pair    96, 40
        pair    136, 40
        pair    16, 88
        pair    56, 88
        pair    96, 88
        pair    136, 88
        pair    72, 120
sprites_end:

; The sprite Y of each slot's pair while it shows (screen y + 16).
slot_ys:
        .db     56, 56, 56, 56, 104, 104, 104, 104, 136

        ; The area the ROM patch writes, explicitly zero.
        .org    0x7F00
        .rept   0xCC
        .db     0x00
        .endm
