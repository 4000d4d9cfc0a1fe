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

        .area LOADER (ABS)
        .org 0x7F80

LCDC      = 0x40                ; LCD control; bit 7 = screen on
LY        = 0x44                ; line being drawn, 144-153 in vertical blank
BCPS      = 0x68                ; BG palette index, bit 7 = auto-increment
BCPD      = 0x69                ; BG palette data
OCPS      = 0x6A                ; OBJ palette index
OCPD      = 0x6B                ; OBJ palette data
BLANK_TOP = 144                 ; first line of vertical blank
RECORDS   = 0x7F00
COUNT     = 32

loader:
        ; Only the stack keeps the registers: it lies in HRAM at the hand-over
        ; (SP = 0xFFFE) and the pops put back F exactly.
        push    af
        push    bc
        push    hl

        ; With the screen off, palette memory takes every write: no wait.
        ldh     a,(LCDC)
        rlca
        jr      nc,load

        ; Palette memory drops writes while a line is drawn (mode 3). Waiting for
        ; line 144 itself, not just any blank line, leaves at least 9 lines
        ; (1026 machine cycles) of blank, more than the ~780 the copy below
        ; takes, so all 128 bytes land in one blank. At the hand-over the line
        ; is already 144 (about 1030 cycles left) and this falls straight through;
        ; entered in lines 145-153 or mid-frame, it waits for the next blank.
wait_blank:
        ldh     a,(LY)
        cp      #BLANK_TOP
        jr      nz,wait_blank

load:
        ; Both index registers to byte 0 with auto-increment: every data write
        ; then moves on by one, through all 64 bytes of each palette memory.
        ld      a,#0x80
        ldh     (BCPS),a
        ldh     (OCPS),a
        ld      hl,#RECORDS
        ld      b,#COUNT

        ; One record: two bytes to the BG data register, two to the OBJ one.
        ; 24 machine cycles a record, 768 in all.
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

        ; The screen was never touched; put back HL, BC, A and F.
        pop     hl
        pop     bc
        pop     af

        ; Fill up to the last byte with nops (executed: a few cycles), so that
        ; the jump opcode lands at 0x7FC9 and takes the saved entry address at
        ; 0x7FCA-0x7FCB as its operand. makebin would fill a gap with 0xFF.
        .rept   73 - (. - loader)
        nop
        .endm
        .db     0xC3            ; jp nn, nn = the game's own entry
