; The shades hook: the VBlank handler of a ROM patched with shades. The patch puts
; `jp hook` at 0x0040 and these bytes into free space in bank 0, the one bank
; mapped whatever ROM bank the game has selected, with the colours it needs in
; its own copy behind the code.
;
; It first calls the game's own handler (the patch writes its address into the
; call: the target of the game's `jp nn` at 0x0040, its first instructions moved
; behind the colours when that code was inline, or the `reti` below when there was
; none). Then, while the vertical blank still has room (LY 144-148), it maps the
; game's BGP, OBP0 and OBP1 onto the colours, as the DMG maps them onto its greys:
; BG palette 0 colour i = BG0[(BGP >> 2i) & 3], OBJ palette 0 colour i =
; SPR0[(OBP0 >> 2i) & 3], OBJ palette 1 colour i = SPR1[(OBP1 >> 2i) & 3]; with
; LCDC bit 0 off (the DMG's blank background) all four BG colours are shade
; BGP & 3. It rewrites them only when one of those changed since the last frame,
; whose values it keeps in WRAM bank 7, which a DMG game never selects.
;
; The patch assembles this at two origins and takes every 16-bit field that moves
; with the origin for an address to relocate. Its layout, which the patch relies
; on: the call at offset 0, the `reti` right in front of the colours, and the 12
; colour words (BG0, SPR0, SPR1, colours 0-3, low byte first) as the last 24 bytes.
;
; Machine cycles at normal speed: a line is 114, the blank 1,140.

        .area SHADES (ABS)
        .org ORIGIN

LCDC    = 0x40
LY      = 0x44
BGP     = 0x47
OBP0    = 0x48
OBP1    = 0x49
BCPS    = 0x68                  ; BG palette index, bit 7 = auto-increment
BCPD    = 0x69
OCPS    = 0x6A
OCPD    = 0x6B
SVBK    = 0x70                  ; WRAM bank at 0xD000-0xDFFF; 0 and 1 both select bank 1
LAST    = 0xD000                ; in bank 7: BGP, OBP0, OBP1, LCDC of the last rewrite
BLANK   = 144
; A rewrite takes up to 485 cycles from the LY read to its last palette write:
; begun by the end of line 148, it ends before line 153 does (5 lines, 570).
LAST_LINE = 148

hook:
        call    0x0000          ; the game's handler; its reti returns here
        ; The game's stack may lie in 0xD000-0xDFFF: from bank 7 to bank 1 nothing
        ; may touch it, no push and no interrupt.
        di
        push    af
        push    hl
        ldh     a,(LY)
        sub     #BLANK
        cp      #LAST_LINE - BLANK + 1
        jr      nc,done         ; too late in the blank: the next frame catches up
        ; H = the shades the BG shows: BGP, or with LCDC bit 0 off shade BGP & 3
        ; in all four places (0x55 times it).
        ldh     a,(LCDC)
        rra
        ldh     a,(BGP)
        jr      c,background_on
        and     #3
        ld      l,a
        add     a
        add     a
        or      l
        ld      l,a
        swap    a
        or      l
background_on:
        ld      h,a
        ld      a,#7
        ldh     (SVBK),a
        ld      a,h
        ld      hl,#LAST
        ; Each value is compared and stored; the first that differs leaves Z
        ; clear and goes on storing the rest without comparing (ld keeps F).
        cp      (hl)
        ld      (hl+),a
        jr      nz,store_obp0
        ldh     a,(OBP0)
        cp      (hl)
        ld      (hl+),a
        jr      nz,store_obp1
        ldh     a,(OBP1)
        cp      (hl)
store_last:
        ld      (hl),a
        ld      l,#<LAST
        ld      l,(hl)          ; the BG shades, read before bank 7 goes
        ld      a,#1
        ldh     (SVBK),a
        jr      z,done
        push    bc
        push    de
        ld      a,#0x80         ; both palettes from byte 0, auto-increment
        ldh     (BCPS),a
        ldh     (OCPS),a
        ld      c,#BCPD
        ld      a,l
        ld      de,#bg0
        call    put_palette
        ld      c,#OCPD
        ldh     a,(OBP0)
        ld      de,#spr0
        call    put_palette
        ldh     a,(OBP1)
        ld      de,#spr1
        call    put_palette
        pop     de
        pop     bc
done:
        pop     hl
        pop     af
        reti

store_obp0:
        ldh     a,(OBP0)
        ld      (hl+),a
store_obp1:
        ldh     a,(OBP1)
        jr      store_last

        ; Four colours to the data port C: colour i = word (A >> 2i) & 3 of the
        ; four at DE. The palette's last colour moves the index to a multiple of 8.
put_palette:
        ld      b,a
put_color:
        ld      a,b
        and     #3
        add     a
        ld      l,a
        ld      h,#0
        add     hl,de
        ld      a,(hl+)
        ldh     (c),a
        ld      a,(hl)
        ldh     (c),a
        srl     b
        srl     b
        dec     c
        ldh     a,(c)           ; the index register, one below the data port
        inc     c
        and     #7
        jr      nz,put_color
        ret

        ; The user's colours, written by the patch.
bg0:
        .dw     0x7FFF,0x56B5,0x294A,0x0000
spr0:
        .dw     0x7FFF,0x56B5,0x294A,0x0000
spr1:
        .dw     0x7FFF,0x56B5,0x294A,0x0000
