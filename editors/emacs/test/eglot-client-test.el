;;; eglot-client-test.el --- eglot, set up by vesk-mode, against vesk-lsp  -*- lexical-binding: t; -*-
;; VESK_LSP=... VESK_SYNTAX=... TEST_FOLDER=... emacs --batch -q -l eglot-client-test.el
;; A real LSP client: the error of a statement as a Flymake diagnostic,
;; go to a label's subr, its rename, and the shutdown. Exits 0 when all hold, 1 when one
;; fails, 77 when eglot cannot be loaded.

(unless (require 'eglot nil t)
  (princ "SKIPPED: eglot is not installed (Emacs 29 has it; on Emacs 28, Debian's elpa-eglot), so the real-client test of vesk-mode cannot run\n")
  (kill-emacs 77))
(add-to-list 'load-path (expand-file-name ".." (file-name-directory load-file-name)))
(require 'vesk-mode)
(require 'flymake)

(defvar eglot-client-test--failures 0)
(defun eglot-client-test--check (name ok &optional detail)
  (princ (format "%s: %s%s\n" (if ok "ok" "FAILED") name (if (and detail (not ok)) (format " (%S)" detail) "")))
  (unless ok (setq eglot-client-test--failures (1+ eglot-client-test--failures))))

(defun eglot-client-test--wait (predicate seconds)
  "Waits up to SECONDS for PREDICATE to hold, serving the server's messages."
  (let ((deadline (+ (float-time) seconds)))
    (while (and (not (funcall predicate)) (< (float-time) deadline))
      (accept-process-output nil 0.1))
    (funcall predicate)))

(condition-case failure
    (let* ((folder (getenv "TEST_FOLDER"))
           (script (expand-file-name "walk.cos" folder))
           (vesk-server-program (getenv "VESK_LSP"))
           (vesk-syntax-file (getenv "VESK_SYNTAX"))
           (eglot-sync-connect t)
           (inhibit-message t))
      (with-temp-file script
        (insert "scrp 1 2 3 4\n  gsub walk\n  frob 3\n  gsub walk\n  subr walk\n    mvby 1 0\n  retn\nendm\n"))
      (find-file script)
      (eglot-client-test--check "vesk-mode for .cos" (eq major-mode 'vesk-mode) major-mode)
      ;; What eglot-ensure does after the command that opened the file.
      (apply #'eglot (eglot--guess-contact))
      (eglot-client-test--wait (lambda () (eglot-current-server)) 30)
      (let ((server (eglot-current-server)))
        (eglot-client-test--check "eglot started vesk-lsp" server)
        (unless server (kill-emacs 1))
        ;; The statement in error, with the checker's message.
        (eglot-client-test--wait (lambda () (flymake-diagnostics)) 30)
        (let ((texts (mapcar #'flymake-diagnostic-text (flymake-diagnostics))))
          (eglot-client-test--check "the error as a diagnostic"
                                    (seq-some (lambda (text) (string-match-p "Command expected, got 'frob'" text)) texts)
                                    texts))
        ;; From a gsub to its subr.
        (goto-char (point-min))
        (search-forward "gsub walk")
        (backward-char 2)
        (let* ((definitions (xref-backend-definitions 'eglot (xref-backend-identifier-at-point 'eglot)))
               (line (and definitions (xref-location-line (xref-item-location (car definitions))))))
          (eglot-client-test--check "definition of a label" (equal line 5) definitions))
        ;; Rename of the label: the subr and both gsubs.
        (eglot-rename "stroll")
        (eglot-client-test--check "rename of a label"
                                  (equal (buffer-substring-no-properties (point-min) (point-max))
                                         "scrp 1 2 3 4\n  gsub stroll\n  frob 3\n  gsub stroll\n  subr stroll\n    mvby 1 0\n  retn\nendm\n")
                                  (buffer-string))
        (set-buffer-modified-p nil)
        ;; Eglot's shutdown (shutdown, then exit) answered: eglot-shutdown
        ;; signals an error otherwise.
        (let ((process (jsonrpc--process server)))
          (eglot-client-test--check "shutdown" (condition-case error (progn (eglot-shutdown server) t)
                                                 (error (message "%S" error) nil)))
          (eglot-client-test--check "vesk-lsp gone" (eglot-client-test--wait (lambda () (not (process-live-p process))) 10)))))
  (error (eglot-client-test--check "no error" nil failure)))
(kill-emacs (if (= eglot-client-test--failures 0) 0 1))
