; Test game for the loader: after the patched start-up it enters the loader again,
; in the middle of the drawn lines, in lines 152 and 153 late in the vertical
; blank, with the screen off, and then at 342 points one machine cycle apart,
; from early in line 148 back to early in line 145, around the last line in
; which the loader can copy at once. Before each entry it fills all palette
; memory with 0x55, so only a loader that gets every record into one blank
; passes, and it sets distinct registers that the loader must hand back.
;
; A at the game's entry tells which entry just ended: 0x11 from the boot ROM,
; otherwise the tag the last entry was given.

        .area REENTRY (ABS)
        .include "../support/test_game.s"

LCDC   = 0x40
STAT   = 0x41
LYC    = 0x45
IF     = 0x0F
IE     = 0xFF
BCPS   = 0x68
BCPD   = 0x69
OCPS   = 0x6A
OCPD   = 0x6B
LY     = 0x44
LOADER = 0x7F80
SWEEP  = 342                    ; entries of the sweep, one machine cycle apart
SWEEP_LINE = 145                ; the line whose start the sweep counts from
COUNTER = 0xC000                ; sweep entries still to come, 16 bits

        game_header "REENTRY", 8

        .org    0x0150
start:
        ld      hl,#sled_end    ; the named entries come without delay
        cp      #0x11
        jr      z,mid_frame
        cp      #0x22
        jr      z,line_152
        cp      #0x33
        jr      z,line_153
        cp      #0x44
        jr      z,screen_off
        cp      #0x55
        jr      z,sweep_start
        cp      #0x66
        jr      z,sweep_next
stop:
        jr      stop

mid_frame:
        ld      bc,#0x4822      ; line 72, tag 0x22
        jr      with_screen
line_152:
        ld      bc,#0x9833      ; line 152, tag 0x33
        jr      with_screen
line_153:
        ld      bc,#0x9944      ; line 153, tag 0x44
        jr      with_screen
screen_off:
        call    scramble
        ld      c,#0x55
        jp      enter

sweep_start:
        ld      a,#<SWEEP
        ld      (COUNTER),a
        ld      a,#>SWEEP
        ld      (COUNTER+1),a
sweep_next:
        ld      a,(COUNTER)
        ld      e,a
        ld      a,(COUNTER+1)
        ld      d,a
        or      e
        jr      z,stop
        dec     de              ; this entry's delay, SWEEP-1 down to 0
        ld      a,e
        ld      (COUNTER),a
        ld      a,d
        ld      (COUNTER+1),a
        ld      hl,#sled_end    ; into the nop sled DE bytes before its end
        ld      a,l
        sub     e
        ld      l,a
        ld      a,h
        sbc     a,d
        ld      h,a
        ld      bc,#(SWEEP_LINE << 8) | 0x66

; Enters the loader in line B with tag C, after the nops of the sled from HL on:
; one machine cycle of delay each. The line is caught by the LY = LYC interrupt
; flag with interrupts off, so halt just wakes at the start of the line, always
; at the same point of it.
with_screen:
        call    scramble
        ld      a,#0x91         ; screen on again: the frame starts at line 0
        ldh     (LCDC),a
        ld      a,b
        ldh     (LYC),a
        ld      a,#0x40         ; STAT interrupt on LY = LYC
        ldh     (STAT),a
        ld      a,#0x02
        ldh     (IE),a
        xor     a
        ldh     (IF),a
        halt
        nop
        jp      (hl)
        .rept   SWEEP
        nop
        .endm
sled_end:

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
