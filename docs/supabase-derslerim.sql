-- Derslerim: ders kayıtları (devamsızlık, notlar), bulut PDF'leri (şimdilik yalnız adminler)
-- ve kaydedilen analizler için tablolar, kurallar ve course-pdfs deposu.
--
-- Proje veritabanına psql ile bağlanıp çalıştır (bağlantı adresi: Supabase panosu →
-- Connect), depo kök klasöründen:
--   psql "<bağlantı adresi>" -v ON_ERROR_STOP=1 -f docs/supabase-derslerim.sql
-- Temel şema (profiller, yetki denetimi, kayıt defteri) projede yoksa önce o kurulur;
-- varsa atlanır. Çalışan dosyalar backend/supabase/migrations altındakilerdir.

select to_regclass('public.profiles') is null as temel_sema_yok \gset
\if :temel_sema_yok
\ir ../backend/supabase/migrations/20260101000000_schema.sql
\ir ../backend/supabase/migrations/20260101000100_procedures.sql
\ir ../backend/supabase/migrations/20260101000200_realtime_seed.sql
\endif
\ir ../backend/supabase/migrations/20260101000300_courses.sql
