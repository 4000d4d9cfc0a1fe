; What the test games share: the registers they use (for ldh, 0xFF00 + the value),
; the address of the OAM DMA routine in HRAM, and macros that each game expands where
; it needs them.

IF      = 0x0F
LCDC    = 0x40
SCY     = 0x42
SCX     = 0x43
LY      = 0x44
LYC     = 0x45
DMA     = 0x46
BGP     = 0x47
OBP0    = 0x48
OBP1    = 0x49
WY      = 0x4A
WX      = 0x4B
SVBK    = 0x70                  ; the Color's WRAM bank at 0xD000-0xDFFF
IE      = 0xFF
HRAM_DMA = 0xFF80
BLANK   = 144                   ; the first line of the vertical blank

; The cartridge header at 0x0100-0x014F, which jumps to the game's `start`: the logo
; left zero (the header tool writes it, as a Game Boy checks it), the title (PAD zero
; bytes fill it to 15), 0x0143 = 0x00 (Game Boy only until patched), zero licensee,
; SGB flag, type (ROM only), sizes (32 KiB, no RAM), region and version, and the
; checksums, which the header tool fills in. A title with a space is given as
; ^/"TITLE"/.
        .macro  game_header title, pad
        .org    0x0100
        nop
        jp      start
        .rept   48
        .db     0x00
        .endm
        .ascii  title
        .rept   pad
        .db     0x00
        .endm
        .rept   13
        .db     0x00
        .endm
        .endm

; Turns the screen off, in the vertical blank, where a DMG allows it; A = 0 after it.
        .macro  screen_off
wait_off:
        ldh     a,(LY)
        cp      #BLANK
        jr      nz,wait_off
        xor     a
        ldh     (LCDC),a
        .endm

; Waits for the next vertical blank: out of line 144 first, then into it again.
        .macro  next_blank
wait_draw:
        ldh     a,(LY)
        cp      #BLANK
        jr      z,wait_draw
wait_blank:
        ldh     a,(LY)
        cp      #BLANK
        jr      nz,wait_blank
        .endm

; copy: copies BC bytes from DE to HL.
        .macro  copy_routine
copy:
        ld      a,(de)
        inc     de
        ld      (hl+),a
        dec     bc
        ld      a,b
        or      c
        jr      nz,copy
        ret
        .endm

; dma_routine to dma_end: the OAM DMA from the page SHADOW, to be copied to HRAM and
; called there.
        .macro  oam_dma_routine
dma_routine:
        ld      a,#>SHADOW
        ldh     (DMA),a
        ld      a,#40
dma_wait:
        dec     a
        jr      nz,dma_wait
        ret
dma_end:
        .endm

; Copies the game's tiles (`tiles` to `tiles_end`) to 0x8000 and dma_routine to
; HRAM_DMA.
        .macro  load_tiles_and_dma
        ld      hl,#0x8000
        ld      de,#tiles
        ld      bc,#tiles_end - tiles
        call    copy
        ld      hl,#HRAM_DMA
        ld      de,#dma_routine
        ld      bc,#dma_end - dma_routine
        call    copy
        .endm

; The map at 0x9800 in four vertical bands of 5 tiles (40 pixels): tile 0, 1, 2, 3.
        .macro  band_map
        ld      hl,#0x9800
        ld      c,#32
map_row:
        ld      b,#0
map_cell:
        ld      a,b             ; column / 5, 0 from column 20 on
        ld      d,#0
div5:
        cp      #20
        jr      nc,cell
        sub     #5
        jr      c,cell
        inc     d
        jr      div5
cell:
        ld      a,d
        ld      (hl+),a
        inc     b
        ld      a,b
        cp      #32
        jr      nz,map_cell
        dec     c
        jr      nz,map_row
        .endm

; Tiles 0-3, each in one colour: 0, 1, 2, 3.
        .macro  band_tiles
        .rept   16
        .db     0x00
        .endm
        .rept   8
        .db     0xFF,0x00
        .endm
        .rept   8
        .db     0x00,0xFF
        .endm
        .rept   16
        .db     0xFF
        .endm
        .endm
