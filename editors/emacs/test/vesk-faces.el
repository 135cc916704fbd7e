;;; vesk-faces.el --- prints vesk-mode's colouring of scripts  -*- lexical-binding: t; -*-
;; emacs --batch -l vesk-mode.el -l vesk-faces.el SCRIPT...
;; One line per script and per run of non-blank characters of one class:
;;   SCRIPT<TAB>LINE<TAB>START<TAB>END<TAB>CLASS   (0-based, END exclusive)
;; CLASS as the checker's semantic token types name them, or "none".

(defun vesk-faces--class (face)
  (let ((face (if (consp face) (car face) face)))
    (pcase face
      ((or 'font-lock-comment-face 'font-lock-comment-delimiter-face) "comment")
      ('font-lock-string-face "string")
      ('vesk-number-face "number")
      ('vesk-operator-face "operator")
      ((or 'font-lock-keyword-face 'vesk-command-face) "keyword")
      ('vesk-value-face "variable")
      (_ "none"))))

(dolist (script command-line-args-left)
  (with-temp-buffer
    (insert-file-contents script)
    (vesk-mode)
    (font-lock-ensure)
    (goto-char (point-min))
    (let ((line 0))
      (while (not (eobp))
        (let ((start (point)) (end (line-end-position)))
          (while (< (point) end)
            (skip-chars-forward " \t\r" end)
            (when (< (point) end)
              (let* ((from (point))
                     (class (vesk-faces--class (get-text-property from 'face))))
                (while (and (< (point) end)
                            (not (memq (char-after) '(?\s ?\t ?\r)))
                            (equal class (vesk-faces--class (get-text-property (point) 'face))))
                  (forward-char))
                (princ (format "%s\t%d\t%d\t%d\t%s\n" script line (- from start) (- (point) start) class)))))
          (forward-line 1)
          (setq line (1+ line)))))))
(setq command-line-args-left nil)
