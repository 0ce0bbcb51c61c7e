; SPDX-FileCopyrightText: 2026 The mirror.kmx developers
; SPDX-License-Identifier: GPL-2.0-or-later
;
; The GIMP batch test's steps, loaded by gimp -i -b '(load "...")'; each step is one -b command,
; so that a step's error is reported and the next still runs. Results go out as PNGs, at the
; image's precision, for png_reference to hold against the engine.

; Loads IN, takes it to PRECISION (a PRECISION-* constant, or #f to keep the file's), selects the
; rectangle X Y W H if W > 0, runs the plug-in with RUN-MODE and, then back at 16 bits
; if the image was taken to float, saves OUT.
(define (band-mirror-case in out run-mode vertical size precision x y w h)
  (let* ((image (car (gimp-file-load RUN-NONINTERACTIVE in in)))
         (drawable (car (gimp-image-get-active-drawable image))))
    (if precision (gimp-image-convert-precision image precision))
    (if (> w 0) (gimp-image-select-rectangle image CHANNEL-OP-REPLACE x y w h))
    (plug-in-band-mirror run-mode image drawable vertical size)
    (if precision (gimp-image-convert-precision image PRECISION-U16-GAMMA))
    (gimp-selection-none image)
    (gimp-file-save RUN-NONINTERACTIVE image drawable out out)
    (gimp-image-delete image)
    (gimp-message (string-append "saved " out))))

; The values a Repeat finds: the plug-in's stored record, as its two 32-bit integers.
(define (band-mirror-store-last vertical size)
  (gimp-procedural-db-set-data "plug-in-band-mirror" 8 (vector vertical 0 0 0 size 0 0 0)))

; The procedure's menu places, one message a place, from the list of every plug-in's.
(define (band-mirror-menus)
  (let* ((query (gimp-plugins-query ""))
         (menus (cadr query))
         (names (list-ref query 11)))
    (for-each (lambda (menu name)
                (if (equal? name "plug-in-band-mirror")
                    (gimp-message (string-append "procedure " name " in " menu))))
              menus names)))

; A call that must fail: the message GIMP answers goes out through the batch error line.
(define (band-mirror-call in . arguments)
  (let* ((image (car (gimp-file-load RUN-NONINTERACTIVE in in)))
         (drawable (car (gimp-image-get-active-drawable image))))
    (apply plug-in-band-mirror (append (list RUN-NONINTERACTIVE image drawable) arguments))))
