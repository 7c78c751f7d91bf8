; PALFONT.COM: sets some of the VGA's colour registers and palette registers and
; loads two fonts, for scripts/measure-against-dosbox to take DOSBox's screenshot of
; the cells it then shows. bench/palette_font_screen makes the same calls through
; the platform; the two keep the same tables.
;
; In mode 3 it changes colour register 01h (blue) to orange and registers 38h-3Fh
; (colours 8-15) to eight colours of its own, points palette register 04h at
; colour register 01h and 02h at 2Ah; loads the ROM's 8x16 font into font block 1,
; four glyphs of its own over codes 41h-44h of block 0 and four others over those
; of block 1, and makes block 1 map A, so that a cell whose attribute has bit 3
; set draws from it: 512 characters. Cell N (row R, column C) holds code N mod 256
; in attribute (8R + C / 10) mod 128, bit 7 clear so that nothing blinks. It hides
; the cursor and waits for a key.
;
;   nasm -f bin -o PALFONT.COM palette_font.asm

        cpu     8086
        org     100h

VIDEO_SEGMENT   equ     0B800h
ROWS            equ     25
COLUMNS         equ     80

start:
        mov     ax, 0003h               ; INT 10h AH=00h: mode 3, 80x25 colour text
        int     10h
        push    ds
        pop     es                      ; the tables below, for ES:DX and ES:BP

        mov     ax, 1010h               ; AX=1010h: colour register BX to DH, CH, CL
        mov     bx, 01h
        mov     dh, 3Fh
        mov     ch, 20h
        mov     cl, 00h
        int     10h
        mov     ax, 1012h               ; AX=1012h: CX colour registers from BX on
        mov     bx, 38h
        mov     cx, 8
        mov     dx, colors
        int     10h
        mov     ax, 1000h               ; AX=1000h: palette register BL to BH
        mov     bx, 0104h
        int     10h
        mov     ax, 1000h
        mov     bx, 2A02h
        int     10h

        mov     ax, 1130h               ; AX=1130h: BH=06h, where the ROM's 8x16 is,
        mov     bh, 06h                 ; in ES:BP
        int     10h
        mov     ax, 1100h               ; AX=1100h: CX glyphs from code DX, BH lines
        mov     bx, 1001h               ; each, into block BL, from ES:BP: the
        mov     cx, 256                 ; ROM's font into block 1
        xor     dx, dx
        int     10h
        push    ds
        pop     es
        mov     ax, 1100h
        mov     bx, 1000h
        mov     cx, 4
        mov     dx, 41h
        mov     bp, glyphs_block0
        int     10h
        mov     ax, 1100h
        mov     bx, 1001h
        mov     cx, 4
        mov     dx, 41h
        mov     bp, glyphs_block1
        int     10h
        mov     ax, 1103h               ; AX=1103h: map A block 1, map B block 0
        mov     bl, 04h
        int     10h

        mov     ax, VIDEO_SEGMENT
        mov     es, ax
        xor     di, di
        xor     bx, bx                  ; BL: the cell's number, mod 256
        xor     dh, dh                  ; DH: the row
next_row:
        xor     dl, dl                  ; DL: the column
next_cell:
        mov     al, dl
        xor     ah, ah
        mov     cl, 10
        div     cl                      ; AL: the column / 10
        mov     ah, dh
        mov     cl, 3
        shl     ah, cl
        add     ah, al
        and     ah, 7Fh                 ; AH: the attribute
        mov     al, bl                  ; AL: the code
        stosw
        inc     bl
        inc     dl
        cmp     dl, COLUMNS
        jb      next_cell
        inc     dh
        cmp     dh, ROWS
        jb      next_row

        mov     ah, 01h                 ; INT 10h AH=01h: cursor shape; CH bit 5 hides it
        mov     cx, 2000h
        int     10h
        xor     ah, ah                  ; INT 16h AH=00h: wait for a key
        int     16h
        mov     ax, 4C00h               ; INT 21h AH=4Ch: end with status 0
        int     21h

; Colour registers 38h-3Fh, red, green and blue at 6 bits.
colors  db      3Fh, 00h, 00h,  00h, 3Fh, 00h,  00h, 00h, 3Fh,  3Fh, 3Fh, 00h
        db      10h, 10h, 10h,  20h, 20h, 20h,  30h, 18h, 08h,  08h, 18h, 30h

; Codes 41h-44h of block 0: a check, a box, a diagonal and stripes across.
glyphs_block0:
        times 8 db 0AAh, 55h
        db      0FFh
        times 14 db 81h
        db      0FFh
        db      80h, 40h, 20h, 10h, 08h, 04h, 02h, 01h, 80h, 40h, 20h, 10h, 08h, 04h, 02h, 01h
        times 8 db 0FFh, 00h
; Codes 41h-44h of block 1: stripes down, the other diagonal, a top half and dots.
glyphs_block1:
        times 16 db 0CCh
        db      01h, 02h, 04h, 08h, 10h, 20h, 40h, 80h, 01h, 02h, 04h, 08h, 10h, 20h, 40h, 80h
        times 8 db 0FFh
        times 8 db 00h
        times 4 db 00h, 18h, 18h, 00h
