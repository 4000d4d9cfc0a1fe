; Test game that marks the parts of the machine a save state's layout is to be found
; by: every byte of WRAM banks 1-7 (0xD000-0xDFFF) holds (address & 0xFF) ^ (bank *
; 0x25), so that each bank's bytes are known and differ from the others'; SCY, SCX,
; LYC, BGP, OBP0, OBP1, WY and WX hold values no other register or memory starts
; with. Then it waits, screen on, without an interrupt.
;
; The header checksum and the global checksum are filled in at build time; the
; logo is written by the header tool.

        .area STATE_MARKS (ABS)
        .include "../support/test_game.s"

BANKS   = 7

        game_header ^/"CFORGER MARK"/, 3

        .org    0x0150
start:
        di
        ld      sp,#0xFFFE
        ld      b,#1            ; the bank
        ld      c,#0x25         ; its mark, bank * 0x25
bank:
        ld      a,b
        ldh     (SVBK),a
        ld      hl,#0xD000
fill:
        ld      a,l
        xor     c
        ld      (hl+),a
        ld      a,h
        cp      #0xE0
        jr      nz,fill
        ld      a,c
        add     #0x25
        ld      c,a
        inc     b
        ld      a,b
        cp      #BANKS + 1
        jr      nz,bank
        ld      a,#1
        ldh     (SVBK),a

        ld      a,#0x3A
        ldh     (SCY),a
        ld      a,#0x5C
        ldh     (SCX),a
        ld      a,#0x6D
        ldh     (LYC),a
        ld      a,#0xD1
        ldh     (BGP),a
        ld      a,#0xB7
        ldh     (OBP0),a
        ld      a,#0x9F
        ldh     (OBP1),a
        ld      a,#0x53
        ldh     (WY),a
        ld      a,#0x71
        ldh     (WX),a
wait:
        jr      wait
