; The loader that goes into opcode.dat: 74 bytes placed at 0x7F80 by the ROM patch.
;
; The patched cartridge entry jumps here. The 32 palette records sit in front of
; the code (0x7F00-0x7F7F, record k = palette k/4 colour k%4: BG word, then OBJ
; word, low bytes first) and the game's own entry address right behind it
; (0x7FCA-0x7FCB). The loader puts the records into the Color palette memory and
; then goes on at the game's entry, with every register as the boot ROM left it:
; games tell a Color machine by A = 0x11 and a Game Boy Advance by bit 0 of B.
;
; Bank 1 is mapped at 0x4000-0x7FFF at power-on on every cartridge type the patch
; is meant for, so these addresses are the file offsets.
;
; Cycle counts below are machine cycles at normal speed (1 MiHz); a line takes
; 114 of them and the vertical blank is lines 144-153.

        .area LOADER (ABS)
        .org 0x7F80

LCDC       = 0x40               ; LCD control; bit 7 = screen on
LY         = 0x44               ; line being drawn, 144-153 in vertical blank
BCPS       = 0x68               ; BG palette index, bit 7 = auto-increment
BCPD       = 0x69               ; BG palette data
OCPS       = 0x6A               ; OBJ palette index
OCPD       = 0x6B               ; OBJ palette data
BLANK_TOP  = 144                ; first line of vertical blank
LAST_START = 146                ; last line in which the whole copy still fits
RECORDS    = 0x7F00
COUNT      = 32

loader:
        ; Only the stack keeps the registers: it lies in HRAM at the hand-over
        ; (SP = 0xFFFE) and the pops put back F exactly.
        push    af
        push    bc
        push    hl

        ; Both index registers to byte 0 with auto-increment: every data write
        ; then moves on by one, through all 64 bytes of each palette memory. The
        ; index registers take writes while a line is drawn, so this goes before
        ; the wait, and the copy follows the LY read as closely as it can.
        ld      a,#0x80
        ldh     (BCPS),a
        ldh     (OCPS),a
        ld      hl,#RECORDS
        ld      b,#COUNT

        ; With the screen off, palette memory takes every write: no wait.
        ldh     a,(LCDC)
        rlca
        jr      nc,copy_record

        ; Palette memory drops writes while a line is drawn (mode 3), so all 128
        ; bytes must go in within one blank. The LY read is the third cycle of
        ; ldh; the last data write comes 770 cycles after it: 6 to leave this
        ; loop, 31 records of 24 and 20 into the last one. Even when LY is read
        ; in the very last cycle of line 146, lines 147-153 still follow: 7 * 114
        ; = 798 cycles, 28 to spare. So the copy starts at once whenever LY reads
        ; 144-146; at the hand-over it reads 145 and the copy fits in the boot
        ; ROM's own blank. From line 147 on (and in line 153, where LY reads 0
        ; after its first cycles) too little may be left: the loop waits for line
        ; 144, which it sees within its first 10 cycles, as one poll takes 10
        ; (ldh 3, sub 2, cp 2, a taken jr 3; a jr not taken is 2).
wait_blank:
        ldh     a,(LY)
        sub     #BLANK_TOP      ; 144-146 become 0-2, all else 3 or more
        cp      #LAST_START - BLANK_TOP + 1
        jr      nc,wait_blank

        ; One record: two bytes to the BG data register, two to the OBJ one.
        ; ld a,(hl+) 2 cycles, ldh (n),a 3 (it writes in its third), dec b 1,
        ; jr nz 3: 24 cycles a record, 767 in all.
copy_record:
        ld      a,(hl+)
        ldh     (BCPD),a
        ld      a,(hl+)
        ldh     (BCPD),a
        ld      a,(hl+)
        ldh     (OCPD),a
        ld      a,(hl+)
        ldh     (OCPD),a
        dec     b
        jr      nz,copy_record

        ; The screen was never touched; put back HL, BC, A and F, and jump over
        ; the filler to the game.
        pop     hl
        pop     bc
        pop     af
        jr      game

        ; Filler up to the last byte, never run, so that the jump opcode lands
        ; at 0x7FC9 and takes the saved entry address at 0x7FCA-0x7FCB as its
        ; operand. makebin would fill a gap with 0xFF.
        .rept   73 - (. - loader)
        nop
        .endm
game:
        .db     0xC3            ; jp nn, nn = the game's own entry
