; SPDX-FileCopyrightText: 2026 The mirror.kmx developers
; SPDX-License-Identifier: GPL-2.0-or-later
;
; The dialog test's steps in GIMP with its windows, each loaded by one -b command. A step that
; opens the dialog returns when the user (xdotool) closes it, so the next command, and the next
; dialog, start only after it: the test waits on those windows. No gimp-message here: with a
; display it would open a window of its own.

; Loads IN as an image, clean, so that the window's title loses its "*" only when an undo takes
; it back to the file's state; with a display if DISPLAY? is true.
(define (band-mirror-open in display?)
  (let ((image (car (gimp-file-load RUN-NONINTERACTIVE in in))))
    (gimp-image-clean-all image)
    (if display? (gimp-display-new image))
    image))

(define (band-mirror-save image out)
  (let ((drawable (car (gimp-image-get-active-drawable image))))
    (gimp-file-save RUN-NONINTERACTIVE image drawable out out)))

; The open image loaded from IN.
(define (band-mirror-image-of in)
  (let loop ((images (vector->list (cadr (gimp-image-list)))))
    (cond ((null? images) (error (string-append "no image of " in)))
          ((equal? (car (gimp-image-get-filename (car images))) in) (car images))
          (else (loop (cdr images))))))

; The plug-in with RUN-MODE on IMAGE; the arguments after the drawable are what a menu passes,
; which an interactive run does not read. A Cancel is an error to Script-Fu: caught, so that the
; step still saves.
(define (band-mirror-run image run-mode)
  (let ((drawable (car (gimp-image-get-active-drawable image))))
    (catch #f (plug-in-band-mirror run-mode image drawable 0 10))))

; Opens IN with a display, runs the dialog, saves OUT.
(define (band-mirror-first in out)
  (let ((image (band-mirror-open in #t)))
    (band-mirror-run image RUN-INTERACTIVE)
    (band-mirror-save image out)))

; Opens IN without a display, runs RUN-MODE on it, saves OUT and closes it (GIMP quitting with
; images open reports leaked buffers); then saves the image of EARLIER (which an undo may have
; changed meanwhile) as EARLIER-OUT, unless it is #f.
(define (band-mirror-next in out run-mode earlier earlier-out)
  (let ((image (band-mirror-open in #f)))
    (band-mirror-run image run-mode)
    (band-mirror-save image out)
    (gimp-image-delete image)
    (if earlier (band-mirror-save (band-mirror-image-of earlier) earlier-out))))
