-- Şifre sıfırlama: kullanıcıların talepleri, adminlerin listesi ve admin-reset-password
-- fonksiyonunun çağırdığı işlemler. Fonksiyonun kendisi ayrıca yüklenir:
--   supabase functions deploy admin-reset-password
--
-- Proje veritabanına psql ile bağlanıp çalıştır (bağlantı adresi: Supabase panosu →
-- Connect), depo kök klasöründen:
--   psql "<bağlantı adresi>" -v ON_ERROR_STOP=1 -f docs/supabase-sifre-sifirlama.sql
-- Temel şema (profiller, yetki denetimi, kayıt defteri) projede yoksa önce o kurulur;
-- varsa atlanır. Çalışan dosyalar backend/supabase/migrations altındakilerdir.

select to_regclass('public.profiles') is null as temel_sema_yok \gset
\if :temel_sema_yok
\ir ../backend/supabase/migrations/20260101000000_schema.sql
\ir ../backend/supabase/migrations/20260101000100_procedures.sql
\ir ../backend/supabase/migrations/20260101000200_realtime_seed.sql
\endif
-- Talepler tablosu varsa yalnızca sonraki adım uygulanır (her talep ayrı satır kalır).
select to_regclass('public.password_reset_requests') is null as talepler_yok \gset
\if :talepler_yok
\ir ../backend/supabase/migrations/20260101000400_password_reset.sql
\endif
select to_regprocedure('public.contacts_differ(public.password_reset_requests)') is null as ayri_talepler_yok \gset
\if :ayri_talepler_yok
\ir ../backend/supabase/migrations/20260101000700_password_reset_each_request.sql
\endif
