; Test game for the loader: after the patched start-up it enters the loader again,
; once in the middle of the drawn lines, once late in the vertical blank and once
; with the screen off. Before each entry it fills all palette memory with 0x55,
; so only a loader that waits for a whole blank gets every record in, and it sets
; distinct registers that the loader must hand back.
;
; A at the game's entry tells which entry just ended: 0x11 from the boot ROM,
; otherwise the tag the last entry was given.

        .area REENTRY (ABS)

LCDC   = 0x40
LY     = 0x44
BCPS   = 0x68
BCPD   = 0x69
OCPS   = 0x6A
OCPD   = 0x6B
LOADER = 0x7F80

        .org    0x0100
        nop
        jp      start
        .rept   48              ; logo left zero: the tests run without a boot ROM
        .db     0x00
        .endm
        .ascii  "REENTRY"
        .rept   8
        .db     0x00
        .endm
        .db     0x00            ; 0x0143: Game Boy only until patched
        .rept   9               ; licensee, SGB, type, sizes, region, version
        .db     0x00
        .endm
        .db     0x00,0x00,0x00  ; checksums, filled at build time

        .org    0x0150
start:
        cp      #0x11
        jr      z,mid_frame
        cp      #0x22
        jr      z,late_blank
        cp      #0x33
        jr      z,screen_off
stop:
        jr      stop

mid_frame:
        ld      b,#72           ; a drawn line
        ld      c,#0x22
        jr      with_screen
late_blank:
        ld      b,#152          ; one line before the blank ends
        ld      c,#0x33
with_screen:
        call    scramble
        ld      a,#0x91         ; screen on again: the frame starts at line 0
        ldh     (LCDC),a
wait_line:
        ldh     a,(LY)
        cp      b
        jr      nz,wait_line
        jr      enter
screen_off:
        call    scramble
        ld      c,#0x44

; Enters the loader with A = C, F = 0x50, BC = 0x1234, DE = 0x5678, HL = 0x9ABC
; and SP = 0xDFF0.
enter:
        ld      sp,#0xDFF0
        ld      b,c
        ld      c,#0x50
        push    bc
        pop     af
        ld      bc,#0x1234
        ld      de,#0x5678
        ld      hl,#0x9ABC
        jp      LOADER

; Switches the screen off (in the blank) and writes 0x55 to all 128 palette bytes.
scramble:
        ldh     a,(LCDC)
        rlca
        jr      nc,scramble_off
scramble_blank:
        ldh     a,(LY)
        cp      #144
        jr      c,scramble_blank
        xor     a
        ldh     (LCDC),a
scramble_off:
        ld      a,#0x80
        ldh     (BCPS),a
        ldh     (OCPS),a
        ld      d,#64
        ld      a,#0x55
scramble_byte:
        ldh     (BCPD),a
        ldh     (OCPD),a
        dec     d
        jr      nz,scramble_byte
        ret

        .org    0x7F00          ; the area the ROM patch writes
        .rept   0xCC
        .db     0x00
        .endm
