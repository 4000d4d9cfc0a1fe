; The shades hook: the VBlank handler of a ROM patched with shades. The patch puts
; `jp hook` at 0x0040 and these bytes into free space in bank 0, the one bank
; mapped whatever ROM bank the game has selected, with the colours it needs in
; its own copy behind the code.
;
; It first calls the game's own handler (the patch writes its address into the
; call: the target of the game's `jp nn` at 0x0040, its first instructions moved
; behind the colours when that code was inline; with none the call becomes nops).
; Then, while the vertical blank still has room (LY 144-148), it maps the
; game's BGP, OBP0 and OBP1 onto the colours, as the DMG maps them onto its greys:
; BG palette 0 colour i = BG0[(BGP >> 2i) & 3], OBJ palette 0 colour i =
; SPR0[(OBP0 >> 2i) & 3], OBJ palette 1 colour i = SPR1[(OBP1 >> 2i) & 3]; with
; LCDC bit 0 off (the DMG's blank background) all four BG colours are shade
; BGP & 3. It rewrites them only when one of those changed since the last frame,
; whose values it keeps in WRAM bank 7, which a DMG game never selects.
;
; The patch assembles this at two origins and takes every 16-bit field that moves
; with the origin for an address to relocate. Its layout, which the patch relies
; on: the call at offset 0 and the 12 colour words (BG0, SPR0, SPR1, colours 0-3,
; low byte first) as the last 24 bytes; LAST below is kShadesLastValues there.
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
SVBK    = 0x70                  ; WRAM bank at 0xD000-0xDFFF: its bits 0-2, 0 as 1
; The shades of the last rewrite, in bank 7: BG, OBP0, OBP1. The address is chosen
; so that its high byte selects bank 7 and the low byte behind the three selects
; bank 1 and is the value for both palette index registers (0x80: index 0,
; auto-increment), which saves the loads of those constants.
LAST    = 0xD77E
BLANK   = 144
; A rewrite takes up to 457 cycles from the LY read to its last palette write:
; begun by the end of line 148, it ends before line 153 does (5 lines, 570).
LAST_LINE = 148

hook:
        call    0x0000          ; the game's handler; its reti returns here
        ; The game's stack may lie in 0xD000-0xDFFF: from bank 7 to bank 1 nothing
        ; may touch it, no push and no interrupt.
        di
        push    af
        push    bc
        push    de
        push    hl
        ldh     a,(LY)
        sub     #BLANK
        cp      #LAST_LINE - BLANK + 1
        jr      nc,done         ; too late in the blank: the next frame catches up
        ld      hl,#LAST
        ld      a,h
        ldh     (SVBK),a
        ; B = the shades the BG shows: BGP, or with LCDC bit 0 off shade BGP & 3
        ; in all four places (0x55 times it).
        ldh     a,(LCDC)
        rra
        ldh     a,(BGP)
        jr      c,background_on
        and     #3
        ld      b,a
        add     a
        add     a
        or      b
        ld      b,a
        swap    a
        or      b
background_on:
        ld      b,a
        ; Each value is compared and stored; once one differs, Z stays clear and
        ; the rest are stored without comparing (ld and ldh keep the flags).
        cp      (hl)
        ld      (hl+),a
        ldh     a,(OBP0)
        jr      nz,1$
        cp      (hl)
1$:     ld      (hl+),a
        ldh     a,(OBP1)
        jr      nz,2$
        cp      (hl)
2$:     ld      (hl),a
        ld      a,l             ; 0x80: bank 1 again, and the index value below
        ldh     (SVBK),a
        call    nz,rewrite
done:
        pop     hl
        pop     de
        pop     bc
        pop     af
        reti

        ; A = 0x80, B = the BG shades. The last palette falls through into
        ; put_palette, whose ret returns to done.
rewrite:
        ldh     (BCPS),a
        ldh     (OCPS),a
        ld      c,#BCPD
        ld      de,#bg0
        call    put_colors
        ld      c,#OCPD
        ldh     a,(OBP0)
        ld      de,#spr0
        call    put_palette
        ldh     a,(OBP1)
        ld      de,#spr1

        ; Four colours to the data port C: colour i = word (A >> 2i) & 3 of the
        ; four at DE. The palette's last colour moves the index to a multiple of 8.
put_palette:
        ld      b,a
put_colors:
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
        jr      nz,put_colors
        ret

        ; The user's colours, written by the patch.
bg0:
        .dw     0x7FFF,0x56B5,0x294A,0x0000
spr0:
        .dw     0x7FFF,0x56B5,0x294A,0x0000
spr1:
        .dw     0x7FFF,0x56B5,0x294A,0x0000
