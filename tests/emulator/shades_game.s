; Test game for the shades hook, in three builds chosen by WHERE (set by a wrapper,
; which includes tests/support/test_game.s first):
;   0 - the frame's work in the VBlank handler, whose first instructions are
;       inline at 0x0040 (push af ... jp), as some games have it;
;   1 - the handler (`jp` at 0x0040) only sets a flag; the work runs in the main
;       loop after `halt`;
;   2 - no VBlank interrupt (`reti` at 0x0040, IE without it): the main loop waits
;       for line 144 by reading LY.
; The work, once a frame: every 4 frames the next step of a table of BGP, OBP0,
; OBP1 and LCDC (fades to white and to black, an inversion, the background off for
; whole frames, sprite shades apart from the background's); 20 sprites on OBP0 in
; the top band and 20 on OBP1 in the bottom band, moved one pixel a frame and put
; into OAM by DMA from a shadow page.
;
; The background shows the four colours as vertical bands; each sprite all four.
; The stack lies in 0xD000-0xDFFF, where the hook must never push while WRAM bank 7
; is selected.

        .area SHADES_GAME (ABS)

SHADOW  = 0xC100                ; the shadow OAM page
FRAME   = 0xC000                ; frames since the start, low byte
STEP    = 0xC001                ; the table step, 0 to STEPS - 1
WOKEN   = 0xC002                ; set by the handler of build 1
STEPS   = 24

        .org    0x0040
.if WHERE - 0
.if WHERE - 1
        reti
.else
        jp      flag_frame
.endif
.else
        push    af
        push    bc
        push    de
        push    hl
        jp      vblank_work
.endif

        game_header "SHADES", 9

        .org    0x0150
start:
        di
        ld      sp,#0xE000
        screen_off
        ld      (FRAME),a
        ld      (STEP),a
        ld      (WOKEN),a

        load_tiles_and_dma              ; tiles 0-3 in one colour each, tile 4 in stripes

        band_map                        ; the map: columns 0-4 tile 0, 5-9 tile 1, ...

        ld      hl,#SHADOW      ; 40 sprites: 20 on OBP0 at y 24-48, 20 on OBP1 at y 112-136
        ld      b,#40
        ld      c,#0
sprite:
        ld      a,c
        cp      #20
        ld      a,#16 + 24
        jr      c,sprite_y
        ld      a,#16 + 112
sprite_y:
        ld      d,a
        ld      a,c
        and     #3
        swap    a               ; four rows 16 lines apart
        add     d
        ld      (hl+),a
        ld      a,c
        swap    a               ; x: 16 apart, staggered
        rrca
        add     #8
        ld      (hl+),a
        ld      a,#4
        ld      (hl+),a
        ld      a,c
        cp      #20
        ld      a,#0x00
        jr      c,sprite_attr
        ld      a,#0x10         ; OBP1
sprite_attr:
        ld      (hl+),a
        inc     c
        dec     b
        jr      nz,sprite
        call    HRAM_DMA

        call    apply_step
        xor     a
        ldh     (IF),a
.if WHERE - 2
        ld      a,#0x01         ; the VBlank interrupt
.else
        xor     a
.endif
        ldh     (IE),a
        ei

main:
.if WHERE - 2
        halt
        nop
.if WHERE - 1
.else
        ld      a,(WOKEN)
        or      a
        jr      z,main
        xor     a
        ld      (WOKEN),a
        call    frame_work
.endif
.else
        next_blank
        call    frame_work
.endif
        jr      main

.if WHERE - 1
.else
flag_frame:
        push    af
        ld      a,#1
        ld      (WOKEN),a
        pop     af
        reti
.endif

vblank_work:
        call    frame_work
        pop     hl
        pop     de
        pop     bc
        pop     af
        reti

; The frame's work: OAM DMA first (in the blank), then the table step every 4
; frames, then a quarter of the sprites one pixel right for the next frame (a
; quarter, so that the handler of build 0 ends in line 146 or so, as games do).
frame_work:
        call    HRAM_DMA
        ld      a,(FRAME)
        inc     a
        ld      (FRAME),a
        and     #3
        ld      b,a
        jr      nz,move
        ld      a,(STEP)
        inc     a
        cp      #STEPS
        jr      c,next_step
        xor     a
next_step:
        ld      (STEP),a
        call    apply_step
move:
        ld      a,b             ; sprites 10 * (frame & 3) on: 40 bytes a quarter
        swap    a
        srl     a
        ld      c,a             ; 8 * quarter
        add     a
        add     a
        add     c               ; 40 * quarter
        inc     a
        ld      l,a
        ld      h,#>SHADOW
        ld      de,#4
        ld      b,#10
move_one:
        inc     (hl)
        add     hl,de
        dec     b
        jr      nz,move_one
        ret

; BGP, OBP0, OBP1 and LCDC of step STEP.
apply_step:
        ld      a,(STEP)
        add     a
        add     a
        ld      e,a
        ld      d,#0
        ld      hl,#steps
        add     hl,de
        ld      a,(hl+)
        ldh     (BGP),a
        ld      a,(hl+)
        ldh     (OBP0),a
        ld      a,(hl+)
        ldh     (OBP1),a
        ld      a,(hl)
        ldh     (LCDC),a
        ret

        copy_routine                    ; copy: BC bytes from DE to HL

        oam_dma_routine                 ; dma_routine to dma_end, for HRAM

ON      = 0x93                  ; screen, tiles at 0x8000, sprites, background
OFF     = 0x92                  ; the same with LCDC bit 0 off
steps:
        .db     0xE4,0xE4,0xE4,ON       ; the usual shades
        .db     0xE4,0xD2,0x1B,ON       ; sprite shades apart
        .db     0x90,0xE4,0x1B,ON       ; fade to white
        .db     0x40,0xE4,0x1B,ON
        .db     0x00,0xE4,0x1B,ON
        .db     0x40,0x90,0x1B,ON
        .db     0x90,0x40,0xE4,ON
        .db     0xE4,0x00,0xE4,ON
        .db     0xF9,0xE4,0x90,ON       ; fade to black
        .db     0xFE,0xE4,0x40,ON
        .db     0xFF,0xE4,0x00,ON
        .db     0xFE,0xE4,0x40,ON
        .db     0xF9,0xE4,0x90,ON
        .db     0x1B,0x1B,0xE4,ON       ; inverted
        .db     0x1B,0x1B,0xE4,ON
        .db     0xE4,0xE4,0xE4,OFF      ; background off, shade 0
        .db     0xE4,0xE4,0xE4,OFF
        .db     0xE7,0xE4,0xE4,OFF      ; background off, shade 3
        .db     0xE6,0xD2,0x1B,OFF      ; background off, shade 2
        .db     0xE4,0xE4,0xE4,ON
        .db     0x27,0x4E,0x93,ON       ; every shade moved
        .db     0x39,0xB1,0x6C,ON
        .db     0xE4,0xE4,0xE4,ON
        .db     0xE4,0xE4,0xE4,ON

tiles:
        band_tiles                      ; tiles 0-3: colours 0-3
        .db     0x00,0x00,0x00,0x00     ; tile 4: rows of colour 0, 1, 2, 3
        .db     0xFF,0x00,0xFF,0x00
        .db     0x00,0xFF,0x00,0xFF
        .db     0xFF,0xFF,0xFF,0xFF
tiles_end:
